#pragma once

class QDialog;

// Runs a dialog of a login's window modally. The connection module frees those windows only while
// no such loop runs, so every modal dialog of them goes through here.
int ExecModal(QDialog& ADialog);

// Closes every open modal dialog as if the user had cancelled it.
void RejectModalDialogs();
