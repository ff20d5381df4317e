#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QShowEvent;

// A top-level window that belongs to the main window: centred on its owner when it is first shown,
// and made the owner's window at every show the program makes (a spontaneous show, such as a
// restore from minimised, keeps the owner it has).
class TOwnedWindow : public QWidget {
public:
    using TSetOwnerWindow = std::function<void(QWidget* AWindow, QWidget* AOwner)>;

    TOwnedWindow(QWidget* AOwner, TSetOwnerWindow ASetOwnerWindow);

    void setVisible(bool AVisible) override;

protected:
    void showEvent(QShowEvent* AEvent) override;
    // What the window does each time the program shows it; the base sets the owner window, and an
    // override calls it first.
    virtual void FormShow();

private:
    QPointer<QWidget> FOwner;
    TSetOwnerWindow FSetOwnerWindow;
    bool FPlaced = false;
};
