/*
 * Hands the GL callbacks and input events of an OpenGL widget to std::function hooks that are set
 * from outside, and draws nothing itself. Each handler tests its hook first, since calling an
 * empty std::function throws, and then runs it inside guarded, so a failing hook ends in a log
 * line and the handler goes on.
 */
#include "ui/map_view/game_window_view.h"

#include "platform/logger.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <exception>

namespace {

// An exception must not unwind through the widget's own GL code, which would leave its framebuffer
// bound; and a message box from inside a paint would paint again. So it is logged here.
template <class TCall> void guarded(const char* AWhere, TCall&& ACall) {
    try {
        ACall();
    } catch (const std::exception& e) {
        // The two-argument arg fills both places in one pass, so a "%1" inside the exception's own
        // text stays as it is.
        Logger().Send(LogClasses({0}),
                      QStringLiteral("%1: %2").arg(QLatin1String(AWhere), QString::fromUtf8(e.what())));
    } catch (...) {
        Logger().Send(LogClasses({0}), QStringLiteral("%1: unknown exception").arg(QLatin1String(AWhere)));
    }
}

} // namespace

TGameWindowView::TGameWindowView(QWidget* AParent) : QOpenGLWidget(AParent) {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    // The format counts only if it is set before Qt makes the context, which happens when the
    // widget is first shown; hence it is set here.
    setFormat(format);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking Qt sends moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // The right button opens the tools menu itself.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TGameWindowView::initializeGL() {
    if (OnInitialize)
        guarded("oglGameWindow initialize", OnInitialize);
}

void TGameWindowView::paintGL() {
    if (OnPaint)
        guarded("oglGameWindow paint", OnPaint);
}

void TGameWindowView::resizeGL(int AWidth, int AHeight) {
    if (OnResize)
        guarded("oglGameWindow resize", [&] { OnResize(AWidth, AHeight); });
}

void TGameWindowView::keyPressEvent(QKeyEvent* AEvent) {
    if (OnKeyDown)
        guarded("oglGameWindow key down", [&] { OnKeyDown(AEvent); });
    // Runs after the hook, so the key goes on to the parent even when the hook accepted the event
    // or raised.
    AEvent->ignore();
}

void TGameWindowView::enterEvent(QEnterEvent* AEvent) {
    QOpenGLWidget::enterEvent(AEvent);
    if (OnMouseEnter)
        guarded("oglGameWindow mouse enter", OnMouseEnter);
}

void TGameWindowView::leaveEvent(QEvent* AEvent) {
    QOpenGLWidget::leaveEvent(AEvent);
    if (OnMouseLeave)
        guarded("oglGameWindow mouse leave", OnMouseLeave);
}

void TGameWindowView::mousePressEvent(QMouseEvent* AEvent) {
    if (OnMouseDown)
        guarded("oglGameWindow mouse down", [&] { OnMouseDown(AEvent); });
}

void TGameWindowView::mouseDoubleClickEvent(QMouseEvent* AEvent) {
    // A double click therefore gives two OnMouseDown calls in all, the second one just before
    // OnDblClick.
    mousePressEvent(AEvent);
    if (OnDblClick)
        guarded("oglGameWindow double click", [&] { OnDblClick(); });
}

void TGameWindowView::mouseMoveEvent(QMouseEvent* AEvent) {
    if (OnMouseMove)
        guarded("oglGameWindow mouse move", [&] { OnMouseMove(AEvent); });
}

void TGameWindowView::mouseReleaseEvent(QMouseEvent* AEvent) {
    if (OnMouseUp)
        guarded("oglGameWindow mouse up", [&] { OnMouseUp(AEvent); });
}

void TGameWindowView::wheelEvent(QWheelEvent* AEvent) {
    if (OnMouseWheel)
        guarded("oglGameWindow mouse wheel", [&] { OnMouseWheel(AEvent); });
}
