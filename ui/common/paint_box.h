#pragma once

#include <QWidget>
#include <functional>

class QPainter;

// A widget that its owner draws and that reports the mouse to its owner, as the radar image and
// the area editors on it need: each hook is skipped while unset. The pointer is tracked without
// a button held.
class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* AParent = nullptr);

    std::function<void(QPainter& APainter)> OnPaint;
    std::function<void(QMouseEvent& AEvent)> OnMouseDown;
    std::function<void(QMouseEvent& AEvent)> OnMouseMove;
    std::function<void(QMouseEvent& AEvent)> OnMouseUp;
    std::function<void()> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
};
