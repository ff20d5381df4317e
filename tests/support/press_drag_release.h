#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// A press of the left button at AFrom, one move to ATo with the button held and the release there,
// sent straight to AWidget as a user's drag would reach it. Header only: the tests of ui/ use it.
inline void PressDragRelease(QWidget& AWidget, QPoint AFrom, QPoint ATo) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(AFrom), AWidget.mapToGlobal(QPointF(AFrom)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&AWidget, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(ATo), AWidget.mapToGlobal(QPointF(ATo)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&AWidget, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(ATo), AWidget.mapToGlobal(QPointF(ATo)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&AWidget, &release);
}
