#pragma once

#include <QOpenGLWidget>
#include <functional>

// The map view control of the main window: an OpenGL widget with a compatibility-profile context
// (the renderer uses the fixed-function pipeline). What it does in each GL callback is the main
// window's: the callbacks only forward, so the frame lives with the window's state.
class TGameWindowView : public QOpenGLWidget {
public:
    explicit TGameWindowView(QWidget* AParent);

    std::function<void()> OnInitialize;
    std::function<void()> OnPaint;
    std::function<void(int AWidth, int AHeight)> OnResize;

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int AWidth, int AHeight) override;
};
