#pragma once

#include <QDialog>
#include <QPoint>

class QPushButton;

// "Подтвердить?": asks before an edit of a dragged area. Escape answers No.
class TfrmConfirmation : public QDialog {
    Q_OBJECT

public:
    // The modal results of the two buttons.
    static constexpr int mrYes = 6;
    static constexpr int mrNo = 7;

    explicit TfrmConfirmation(QWidget* AOwner = nullptr);

    // Places the window with the middle of btnYes at ACursor (screen pixels) and shows it
    // modally; true when the user answered Yes.
    bool Ask(const QPoint& ACursor);

    QPushButton* btnYes;
    QPushButton* btnNo;
};
