#pragma once

#include <QString>
#include <functional>

// Modal message dialogs with one OK button. The lower layers report through this hook; the user
// interface installs the real dialogs at start-up and tests install a recorder.
enum class TMessageKind { Error, Warning, Information };

using TMessageDialogHandler =
    std::function<void(TMessageKind, const QString& ACaption, const QString& AText)>;

void ShowMessageDialog(TMessageKind AKind, const QString& ACaption, const QString& AText);
// Installs AHandler and returns the previous one; without a handler messages go to the debug output.
TMessageDialogHandler SetMessageDialogHandler(TMessageDialogHandler AHandler);

// Counts the modal loops that run at the moment (dialogs, message boxes). Windows must not be
// freed while a loop of theirs runs, so the connection module waits until the count is 0.
int ModalLoopDepth();

class TModalLoopGuard {
public:
    TModalLoopGuard();
    ~TModalLoopGuard();
    TModalLoopGuard(const TModalLoopGuard&) = delete;
    TModalLoopGuard& operator=(const TModalLoopGuard&) = delete;
};
