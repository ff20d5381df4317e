#include "ui/common/owner_window.h"

#include <QWidget>
#include <QWindow>

void SetOwnerWindow(QWidget& AWindow, QWidget* AOwner) {
    QWidget* owner = AOwner ? AOwner->window() : nullptr;
    if (owner == &AWindow)
        return;
    // A transient parent is the toolkit's form of an owner window.
    AWindow.winId();
    if (owner)
        owner->winId();
    if (QWindow* window = AWindow.windowHandle())
        window->setTransientParent(owner ? owner->windowHandle() : nullptr);
}
