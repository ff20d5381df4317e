#pragma once

#include <QApplication>
#include <functional>

// The toolkit's application object. An exception that escapes an event handler (a timer, a socket
// delivery, a paint, input) is shown in a message box with its text, and the loop goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one event delivery; an exception it raises is reported with its text instead of unwinding
// through the toolkit, and the delivery counts as not handled.
bool DeliverReportingExceptions(const std::function<bool()>& ADeliver);

// Makes the message dialogs of the lower layers real message boxes.
void InstallMessageBoxes();
