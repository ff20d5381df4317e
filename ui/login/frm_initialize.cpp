#include "ui/login/frm_initialize.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

void raiseAndActivate(QWidget* AWindow) {
    AWindow->raise();
    AWindow->activateWindow();
}

} // namespace

TfrmInitialize::TfrmInitialize(QWidget* AParent)
    : QWidget(AParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), pnlMain(new QFrame(this)),
      lblStatus(new QLabel(pnlMain)), FActivateWindow(raiseAndActivate) {
    setObjectName(QStringLiteral("frmInitialize"));
    setWindowTitle(QStringLiteral("Пожалуйста подождите ..."));
    setFixedSize(320, 88);

    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    // A sunken box draws a lowered outer and a raised inner edge.
    pnlMain->setFrameStyle(QFrame::Box | QFrame::Sunken);
    pnlMain->setLineWidth(1);
    pnlMain->setMidLineWidth(0);

    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setWordWrap(true);
    // The text may come from the server: never let it be read as markup (links, images).
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setFixedSize(296, 64);

    auto* panelLayout = new QVBoxLayout(pnlMain);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    panelLayout->addWidget(lblStatus, 0, Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pnlMain);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmInitialize::closeEvent(QCloseEvent* AEvent) {
    // Only code hides this window; while it is shown the program must not end.
    AEvent->ignore();
}

void TfrmInitialize::BeginModalWait() {
    if (FModalWait)
        return;
    FSavedActiveWindow = QApplication::activeWindow();
    FModalWait = true;
    FActivateWindow(this);
}

void TfrmInitialize::EndModalWait() {
    if (!FModalWait)
        return;
    // The remembered window may have been freed meanwhile (a disconnect during a pause); the
    // guarded pointer is then null.
    QWidget* saved = FSavedActiveWindow;
    FSavedActiveWindow = nullptr;
    FModalWait = false;
    if (saved)
        FActivateWindow(saved);
}

void TfrmInitialize::SetStatusText(const QString& AText) {
    QString text = AText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lblStatus->setText(text);
}

void TfrmInitialize::RepaintNow() {
    repaint();
    lblStatus->repaint();
}

TfrmInitialize::TWindowActivator TfrmInitialize::SetWindowActivator(TWindowActivator AActivator) {
    TWindowActivator previous = std::move(FActivateWindow);
    FActivateWindow = AActivator ? std::move(AActivator) : TWindowActivator(raiseAndActivate);
    return previous;
}
