#pragma once

#include <QApplication>

// The toolkit's application object. An exception that escapes an event handler (a timer, a socket
// delivery, a paint, input) is shown in a message box with its text, and the loop goes on.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Makes the message dialogs of the lower layers real message boxes.
void InstallMessageBoxes();
