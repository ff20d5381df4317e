#pragma once

#include <QString>
#include <functional>
#include <optional>

class QDialog;

// Runs a dialog of a login's window modally. The connection module frees those windows only while
// no such loop runs, so every modal dialog of them goes through here.
int ExecModal(QDialog& ADialog);

// The one-line input prompt: the entered text on OK, nothing on cancel. It runs as a modal loop;
// tests replace it with a handler that answers at once.
using TInputQueryHandler = std::function<std::optional<QString>(
    const QString& ACaption, const QString& APrompt, const QString& AInitial)>;

std::optional<QString> InputQuery(const QString& ACaption, const QString& APrompt,
                                  const QString& AInitial = {});
// Installs AHandler and returns the previous one; without a handler the toolkit's input dialog runs.
TInputQueryHandler SetInputQueryHandler(TInputQueryHandler AHandler);

// Ends every modal loop a window may run as if the user had cancelled it: open popup menus and
// modal dialogs, which include the file, input and message dialogs.
void RejectModalDialogs();
