#include "ui/common/owned_window.h"

#include "ui/common/owner_window.h"

#include <QShowEvent>

#include <utility>

TOwnedWindow::TOwnedWindow(QWidget* AOwner, TSetOwnerWindow ASetOwnerWindow)
    : QWidget(nullptr), FOwner(AOwner), FSetOwnerWindow(std::move(ASetOwnerWindow)) {}

void TOwnedWindow::setVisible(bool AVisible) {
    // Placed before the window maps, so that it never shows at the window manager's place first.
    if (AVisible && !FPlaced) {
        FPlaced = true;
        CentreOnOwner(*this, FOwner);
    }
    QWidget::setVisible(AVisible);
}

void TOwnedWindow::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    if (!AEvent->spontaneous())
        FormShow();
}

void TOwnedWindow::FormShow() {
    if (FSetOwnerWindow)
        FSetOwnerWindow(this, FOwner);
}
