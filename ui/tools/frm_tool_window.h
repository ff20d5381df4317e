#pragma once

#include <QDialog>
#include <QPoint>
#include <functional>

class QCloseEvent;
class QEvent;
class QKeyEvent;
class QShowEvent;
class QTimer;

// The base of the small option windows of the main window's tools and view settings: a tool
// window above the others that pops up at the mouse cursor and closes again once the cursor is no
// longer over its client area. Closing only hides it, so its options last for the whole login.
class TfrmToolWindow : public QDialog {
    Q_OBJECT

public:
    using TCursorPosition = std::function<QPoint()>;

    static constexpr int kCloseInterval = 1000;
    static constexpr int kCursorOffset = 8;

    explicit TfrmToolWindow(QWidget* AOwner = nullptr);

    // The mouse cursor's screen position as every tool window reads it: QCursor::pos() unless
    // another source is installed (tests). Returns the previous source.
    static TCursorPosition SetCursorPositionSource(TCursorPosition ASource);
    static QPoint CursorPosition();

    // Shows the window modally (hidden first when it is up) and returns its modal result; Modal()
    // is true for as long as that showing lasts, its show handling included.
    int ShowModal();
    bool Modal() const { return FModal; }

    // Closes the window when the cursor is outside.
    virtual void FormDeactivate();
    // Places the window at the cursor and starts tmClose.
    virtual void FormShow();
    // True unless the cursor lies in the client area; its right and bottom edges count as outside.
    virtual bool CursorOutside() const;

    QTimer* tmClose;

signals:
    // Sent at every close, after which the window is hidden.
    void closed();

protected:
    void showEvent(QShowEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void tmCloseTimer();
    void CMMouseLeave();

    bool FModal = false;
};

// A tool window comes up where it is, or in front again when it is up already; null is skipped.
void ShowToolWindow(QWidget* AWindow);
