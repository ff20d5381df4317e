#pragma once

#include <QOpenGLWidget>
#include <functional>

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// The map view control of the main window: an OpenGL widget with a compatibility-profile context
// (the renderer uses the fixed-function pipeline). What it does in each GL callback is the main
// window's: the callbacks only forward, so the frame lives with the window's state.
class TGameWindowView : public QOpenGLWidget {
public:
    explicit TGameWindowView(QWidget* AParent);

    std::function<void()> OnInitialize;
    std::function<void()> OnPaint;
    std::function<void(int AWidth, int AHeight)> OnResize;
    // Input: a key pressed while the view has the focus (the key is passed on to the parents
    // afterwards), and the mouse entering and leaving the view.
    std::function<void(QKeyEvent* AEvent)> OnKeyDown;
    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;
    // Mouse buttons going down and up, the pointer moving (tracked without a button too) and the
    // wheel; positions in logical pixels of the view.
    std::function<void(QMouseEvent* AEvent)> OnMouseDown;
    std::function<void(QMouseEvent* AEvent)> OnMouseMove;
    std::function<void(QMouseEvent* AEvent)> OnMouseUp;
    std::function<void(QWheelEvent* AEvent)> OnMouseWheel;
    // A double click, which Qt sends in place of the second press: that press comes first.
    std::function<void()> OnDblClick;

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int AWidth, int AHeight) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
};
