#include "app/placeholder_main_window.h"

#include <QCloseEvent>
#include <QLabel>

TPlaceholderMainWindow::TPlaceholderMainWindow(const QString& AUsername, std::function<void(QObject*)> ACheckClose)
    : FCheckClose(std::move(ACheckClose)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("UO Vellmar+"));
    auto* label = new QLabel(AUsername, this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(800, 600);
}

void TPlaceholderMainWindow::closeEvent(QCloseEvent* AEvent) {
    // Closing hides the window; the program ends only if nothing else keeps it alive.
    AEvent->accept();
    if (FCheckClose)
        FCheckClose(this);
}
