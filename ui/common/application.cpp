/*
 * Guards event delivery and supplies the dialogs it reports with. Each event passes from notify
 * through DeliverReportingExceptions, which turns an exception into a ShowMessageDialog call.
 * InstallMessageBoxes gives that call, and the question dialog, a real message box.
 */
#include "ui/common/application.h"

#include "platform/message_dialog.h"

#include <QMessageBox>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The program ends only through the connection module's close check, never by a closed window.
    setQuitOnLastWindowClosed(false);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverReportingExceptions([&] { return QApplication::notify(receiver, event); });
}

bool DeliverReportingExceptions(const std::function<bool()>& ADeliver) {
    try {
        return ADeliver();
    } catch (const std::exception& e) {
        ShowMessageDialog(TMessageKind::Error, QCoreApplication::applicationName(),
                          QString::fromUtf8(e.what()));
    } catch (...) {
        ShowMessageDialog(TMessageKind::Error, QCoreApplication::applicationName(),
                          QStringLiteral("Unknown exception"));
    }
    // Reached only after a caught exception, once the dialog call has returned.
    return false;
}

void InstallMessageBoxes() {
    SetMessageDialogHandler([](TMessageKind kind, const QString& caption, const QString& text) {
        const auto icon = kind == TMessageKind::Error     ? QMessageBox::Critical
                          : kind == TMessageKind::Warning ? QMessageBox::Warning
                                                          : QMessageBox::Information;
        QMessageBox box(icon, caption, text, QMessageBox::Ok);
        // exec runs a nested event loop, so timers and sockets are still served while the box is
        // open.
        box.exec();
    });
    SetQuestionDialogHandler([](const QString& caption, const QString& text) {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No);
        // Enter answers No by default, and any result other than Yes counts as a refusal.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    });
}
