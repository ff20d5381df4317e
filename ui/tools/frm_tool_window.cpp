/*
 * Runs the life of a pop-up window from its show event to its close. Showing places it at the
 * cursor and starts a one-shot timer; from then on the timer, a loss of activation and the mouse
 * leaving each ask the virtual CursorOutside() and close the window if it agrees. A derived window
 * can thus change the closing rule in one place. The cursor source is shared by every instance.
 */
#include "ui/tools/frm_tool_window.h"

#include "ui/common/modal_dialogs.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QShowEvent>
#include <QTimer>
#include <utility>

namespace {

// A local static is built on first use, so it does not depend on the order in which globals are
// initialised.
TfrmToolWindow::TCursorPosition& cursorSource() {
    static TfrmToolWindow::TCursorPosition source;
    return source;
}

} // namespace

TfrmToolWindow::TfrmToolWindow(QWidget* AOwner)
    : QDialog(AOwner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmToolWindow"));
    setWindowTitle(QStringLiteral("ToolWindow"));
    tmClose = new QTimer(this);
    tmClose->setObjectName(QStringLiteral("tmClose"));
    tmClose->setInterval(kCloseInterval);
    tmClose->setSingleShot(true);
    connect(tmClose, &QTimer::timeout, this, [this] { tmCloseTimer(); });
}

TfrmToolWindow::TCursorPosition TfrmToolWindow::SetCursorPositionSource(TCursorPosition ASource) {
    // The old source is handed back so that a caller can restore it later.
    return std::exchange(cursorSource(), std::move(ASource));
}

QPoint TfrmToolWindow::CursorPosition() {
    const TCursorPosition& source = cursorSource();
    return source ? source() : QCursor::pos();
}

int TfrmToolWindow::ShowModal() {
    // A window that is up would not become modal; shown again it is placed and adjusted anew.
    if (isVisible())
        hide();
    // The guard clears the flag on every way out, an exception included, and sets it before the
    // show event runs FormShow().
    struct TModalFlag {
        bool& Flag;
        explicit TModalFlag(bool& AFlag) : Flag(AFlag) { Flag = true; }
        ~TModalFlag() { Flag = false; }
    } flag(FModal);
    return ExecModal(*this);
}

void TfrmToolWindow::FormDeactivate() {
    if (CursorOutside())
        close();
}

void TfrmToolWindow::FormShow() {
    // The corner goes up and left of the cursor: at 500, 300 the window is placed at 492, 292.
    move(CursorPosition() - QPoint(kCursorOffset, kCursorOffset));
    tmClose->start();
}

bool TfrmToolWindow::CursorOutside() const {
    // In a client area 40 wide, x from 0 to 39 is inside and 40 is outside.
    return !rect().contains(mapFromGlobal(CursorPosition()));
}

void TfrmToolWindow::tmCloseTimer() {
    tmClose->stop();
    if (CursorOutside())
        close();
}

void TfrmToolWindow::CMMouseLeave() {
    if (CursorOutside())
        close();
}

void TfrmToolWindow::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    // Spontaneous show events come from the window system, as on restoring a minimised window, and
    // must not move it to the cursor.
    if (!AEvent->spontaneous())
        FormShow();
}

void TfrmToolWindow::changeEvent(QEvent* AEvent) {
    QDialog::changeEvent(AEvent);
    // The event comes on gaining activation too; only the loss counts.
    if (AEvent->type() == QEvent::ActivationChange && !isActiveWindow())
        FormDeactivate();
}

void TfrmToolWindow::leaveEvent(QEvent* AEvent) {
    QDialog::leaveEvent(AEvent);
    CMMouseLeave();
}

void TfrmToolWindow::closeEvent(QCloseEvent* AEvent) {
    // Ends a modal showing as a cancel and hides the window; it is never freed here.
    QDialog::closeEvent(AEvent);
    if (AEvent->isAccepted())
        emit closed();
}

void TfrmToolWindow::keyPressEvent(QKeyEvent* AEvent) {
    // A dialog rejects on Escape, which would hide a window that is not shown modally.
    if (!FModal && AEvent->matches(QKeySequence::Cancel)) {
        AEvent->ignore();
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

void ShowToolWindow(QWidget* AWindow) {
    if (!AWindow)
        return;
    // A visible window gets no new show event from this, so it is raised without being moved to
    // the cursor.
    AWindow->show();
    AWindow->raise();
}
