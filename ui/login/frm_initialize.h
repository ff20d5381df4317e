#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QCloseEvent;
class QFrame;
class QLabel;

// The status window: one line of text saying what the client waits for (connecting, login,
// building the session, a server pause, the radar download). Only code shows and hides it; the
// user cannot close it. Its waiting mode puts it in front and later gives the focus back to the
// window that had it, without disabling any window or running a loop of its own.
class TfrmInitialize : public QWidget {
    Q_OBJECT

public:
    // Raises and activates a window; tests replace it to watch the calls.
    using TWindowActivator = std::function<void(QWidget*)>;

    explicit TfrmInitialize(QWidget* AParent = nullptr);

    void BeginModalWait();
    void EndModalWait();
    bool ModalWait() const { return FModalWait; }

    // Server texts end their lines with CR LF; the label wants '\n'.
    void SetStatusText(const QString& AText);
    // Paints the window and the label at once, for callers that block before the loop runs again.
    void RepaintNow();

    TWindowActivator SetWindowActivator(TWindowActivator AActivator);

    QFrame* pnlMain;
    QLabel* lblStatus;

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    QPointer<QWidget> FSavedActiveWindow;
    bool FModalWait = false;
    TWindowActivator FActivateWindow;
};
