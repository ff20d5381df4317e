/*
 * Forwards painting and mouse events to whichever hooks the owner has set; the handlers do not
 * call the QWidget versions.
 */
#include "ui/common/paint_box.h"

#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* AParent) : QWidget(AParent) {
    setMouseTracking(true);
    // The owner paints every pixel; nothing needs clearing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    // With no hook set nothing is drawn, and as the widget is declared opaque, Qt does not clear
    // it first either.
    if (!OnPaint)
        return;
    QPainter painter(this);
    OnPaint(painter);
}

void TPaintBox::mousePressEvent(QMouseEvent* AEvent) {
    if (OnMouseDown)
        OnMouseDown(*AEvent);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* AEvent) {
    if (OnMouseMove)
        OnMouseMove(*AEvent);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* AEvent) {
    if (OnMouseUp)
        OnMouseUp(*AEvent);
}

void TPaintBox::leaveEvent(QEvent*) {
    if (OnMouseLeave)
        OnMouseLeave();
}
