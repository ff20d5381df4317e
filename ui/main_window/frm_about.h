#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;

// "О программе Vellmar+": names the program, its version and what it was built with. Made with
// the other windows of a login and shown modally from the main window's help menu.
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* AParent = nullptr);

    void btnCloseClick();

    QFrame* pnlTitle;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblCopyright;
    QLabel* lblData1;
    QLabel* Label7;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label3;
    QPushButton* btnClose;

protected:
    // In the middle of the screen, as the dialog sizes itself to its content.
    void showEvent(QShowEvent* AEvent) override;

private:
    void FormCreate();
};
