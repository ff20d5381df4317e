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

// A question with the buttons Yes and No, through a hook of its own in the same way; true for Yes.
// Without a handler the answer is No, so that nothing is done without being confirmed.
using TQuestionDialogHandler = std::function<bool(const QString& ACaption, const QString& AText)>;

bool AskYesNo(const QString& ACaption, const QString& AText);
TQuestionDialogHandler SetQuestionDialogHandler(TQuestionDialogHandler AHandler);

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
