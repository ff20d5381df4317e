/*
 * Routes messages and yes-or-no questions to installable handlers and falls back to the debug
 * output when there is none. Both calls hold a TModalLoopGuard while a handler runs, so
 * ModalLoopDepth also counts a dialog opened from within another one.
 */
#include "platform/message_dialog.h"

#include <QDebug>

namespace {
TMessageDialogHandler gHandler;
TQuestionDialogHandler gQuestionHandler;
int gModalDepth = 0;
} // namespace

void ShowMessageDialog(TMessageKind AKind, const QString& ACaption, const QString& AText) {
    if (gHandler) {
        // The handler may run a modal loop; a copy survives a handler that replaces itself.
        const TMessageDialogHandler handler = gHandler;
        // The destructor lowers the count again even when the handler throws.
        TModalLoopGuard guard;
        handler(AKind, ACaption, AText);
        return;
    }
    qWarning().noquote() << ACaption << ":" << AText;
}

TMessageDialogHandler SetMessageDialogHandler(TMessageDialogHandler AHandler) {
    TMessageDialogHandler previous = std::move(gHandler);
    // A moved-from std::function has an unspecified state, so this assignment is what makes the
    // emptiness tests reliable again.
    gHandler = std::move(AHandler);
    return previous;
}

bool AskYesNo(const QString& ACaption, const QString& AText) {
    if (!gQuestionHandler) {
        qWarning().noquote() << ACaption << ":" << AText << "(answered No)";
        return false;
    }
    const TQuestionDialogHandler handler = gQuestionHandler;
    TModalLoopGuard guard;
    return handler(ACaption, AText);
}

TQuestionDialogHandler SetQuestionDialogHandler(TQuestionDialogHandler AHandler) {
    TQuestionDialogHandler previous = std::move(gQuestionHandler);
    gQuestionHandler = std::move(AHandler);
    return previous;
}

int ModalLoopDepth() {
    return gModalDepth;
}

TModalLoopGuard::TModalLoopGuard() {
    ++gModalDepth;
}
TModalLoopGuard::~TModalLoopGuard() {
    --gModalDepth;
}
