#include "ui/common/modal_dialogs.h"

#include "platform/message_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPointer>
#include <QWidget>

namespace {

// A native file dialog runs its loop while its QFileDialog stays hidden; only its modality shows.
bool runsModally(const QDialog& ADialog) {
    return ADialog.isModal() && (ADialog.isVisible() || qobject_cast<const QFileDialog*>(&ADialog));
}

TInputQueryHandler gInputQueryHandler;

} // namespace

int ExecModal(QDialog& ADialog) {
    TModalLoopGuard guard;
    return ADialog.exec();
}

std::optional<QString> InputQuery(const QString& ACaption, const QString& APrompt, const QString& AInitial) {
    TModalLoopGuard guard;
    if (gInputQueryHandler) {
        const TInputQueryHandler handler = gInputQueryHandler;
        return handler(ACaption, APrompt, AInitial);
    }
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(ACaption);
    dialog.setLabelText(APrompt);
    dialog.setTextValue(AInitial);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

TInputQueryHandler SetInputQueryHandler(TInputQueryHandler AHandler) {
    TInputQueryHandler previous = std::move(gInputQueryHandler);
    gInputQueryHandler = std::move(AHandler);
    return previous;
}

void RejectModalDialogs() {
    // A popup menu runs a loop of its own. The innermost popup closes first; one that refuses to
    // close stays the active one and ends the search.
    QWidget* previous = nullptr;
    for (QWidget* popup = QApplication::activePopupWidget(); popup && popup != previous;
         popup = QApplication::activePopupWidget()) {
        previous = popup;
        popup->close();
    }

    QList<QPointer<QDialog>> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && runsModally(*dialog))
            open.append(dialog);
    for (const QPointer<QDialog>& dialog : open)
        if (dialog)
            dialog->done(QDialog::Rejected);
}
