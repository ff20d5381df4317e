#pragma once

#include <QMainWindow>
#include <functional>

// Stands in for the main window of a login until the map view exists: it shows who is logged in
// and ends the program through the connection module's close check, as the main window does.
class TPlaceholderMainWindow : public QMainWindow {
public:
    TPlaceholderMainWindow(const QString& AUsername, std::function<void(QObject*)> ACheckClose);

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    std::function<void(QObject*)> FCheckClose;
};
