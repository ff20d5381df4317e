/*
 * Links a window to its owner through their native handles and centres it over the owner's frame.
 */
#include "ui/common/owner_window.h"

#include <QPoint>
#include <QWidget>
#include <QWindow>

void SetOwnerWindow(QWidget& AWindow, QWidget* AOwner) {
    QWidget* owner = AOwner ? AOwner->window() : nullptr;
    // An owner widget inside AWindow resolves to AWindow itself.
    if (owner == &AWindow)
        return;
    // A transient parent is the toolkit's form of an owner window.
    AWindow.winId();
    if (owner)
        owner->winId();
    if (QWindow* window = AWindow.windowHandle())
        window->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void CentreOnOwner(QWidget& AWindow, const QWidget* AOwner) {
    // With the frame's centre at (500, 400), a 200 by 100 window moves to (400, 350).
    if (AOwner)
        AWindow.move(AOwner->frameGeometry().center() - QPoint(AWindow.width() / 2, AWindow.height() / 2));
}
