#include "ui/common/modal_dialogs.h"

#include "platform/message_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

int ExecModal(QDialog& ADialog) {
    TModalLoopGuard guard;
    return ADialog.exec();
}

void RejectModalDialogs() {
    QList<QPointer<QDialog>> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() && dialog->isModal())
            open.append(dialog);
    for (const QPointer<QDialog>& dialog : open)
        if (dialog)
            dialog->done(QDialog::Rejected);
}
