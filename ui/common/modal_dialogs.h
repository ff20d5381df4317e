#pragma once

class QDialog;

// Runs a dialog of a login's window modally. The connection module frees those windows only while
// no such loop runs, so every modal dialog of them goes through here.
int ExecModal(QDialog& ADialog);

// Ends every modal loop a window may run as if the user had cancelled it: open popup menus and
// modal dialogs, which include the file, input and message dialogs.
void RejectModalDialogs();
