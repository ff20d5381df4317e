/*
 * Asks a yes/no question in a small fixed-size dialog that opens under the cursor. Each button
 * ends the dialog with its own result code, and Ask turns that code into a bool.
 */
#include "ui/tools/frm_confirmation.h"

#include "ui/common/modal_dialogs.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

TfrmConfirmation::TfrmConfirmation(QWidget* AOwner)
    : QDialog(AOwner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmConfirmation"));
    setWindowTitle(QStringLiteral("Подтвердить?"));
    btnYes = new QPushButton(QStringLiteral("Да"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnYes->setDefault(true);
    btnNo = new QPushButton(QStringLiteral("Нет"), this);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    // Buttons in a dialog are auto-default, so focus on btnNo would otherwise make it the button
    // that Enter presses.
    btnNo->setAutoDefault(false);
    connect(btnYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(btnNo, &QPushButton::clicked, this, [this] { done(mrNo); });
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(btnYes);
    layout->addWidget(btnNo);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TfrmConfirmation::Ask(const QPoint& ACursor) {
    // The buttons have their places only once the layout has run.
    layout()->activate();
    const QRect yes = btnYes->geometry();
    // With btnYes at (9, 9), 80 by 24 pixels, and the cursor at (500, 300), the window moves to
    // (451, 279).
    move(ACursor.x() - yes.left() - yes.width() / 2, ACursor.y() - yes.top() - yes.height() / 2);
    // Escape ends a QDialog with Rejected, which is 0 and so differs from mrYes.
    return ExecModal(*this) == mrYes;
}
