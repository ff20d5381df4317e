/*
 * Turns a choice of eight directions and a distance into a signed X and Y offset in cells. The
 * constructor builds the buttons from one table and gives each its row index as group id, so the
 * checked id leads straight back to the row with its signs. The same window serves in two ways:
 * modeless, a click only changes the choice, while under ShowModal() it also ends the dialog. The
 * overrides therefore ask Modal() before they close, hide or finish anything.
 */
#include "ui/tools/frm_move_settings.h"

#include "ui/tools/option_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// The view is isometric: the top of the screen is where both X and Y decrease.
struct TDirection {
    // A pointer to member lets the constructor's loop store each new button in its own public
    // field.
    QToolButton* TfrmMoveSettings::*Button;
    const char* Name;
    const char* Picture;
    int X;
    int Y;
    int Row;
    int Column;
};

// The row order is also the button id order. Row and Column leave the centre cell 1, 1 free for
// the distance.
const TDirection kDirections[] = {
    {&TfrmMoveSettings::btnTopLeft, "btnTopLeft", "↖", -1, 0, 0, 0},
    {&TfrmMoveSettings::btnTop, "btnTop", "↑", -1, -1, 0, 1},
    {&TfrmMoveSettings::btnTopRight, "btnTopRight", "↗", 0, -1, 0, 2},
    {&TfrmMoveSettings::btnRight, "btnRight", "→", +1, -1, 1, 2},
    {&TfrmMoveSettings::btnBottomRight, "btnBottomRight", "↘", +1, 0, 2, 2},
    {&TfrmMoveSettings::btnBottom, "btnBottom", "↓", +1, +1, 2, 1},
    {&TfrmMoveSettings::btnBottomLeft, "btnBottomLeft", "↙", 0, +1, 2, 0},
    {&TfrmMoveSettings::btnLeft, "btnLeft", "←", -1, +1, 1, 0},
};

} // namespace

TfrmMoveSettings::TfrmMoveSettings(TToolWindowHooks AHooks, QWidget* AOwner)
    : TfrmToolWindow(AOwner), FHooks(std::move(AHooks)) {
    setObjectName(QStringLiteral("frmMoveSettings"));
    setWindowTitle(QStringLiteral("Опции перемещения"));

    cbAsk = new QCheckBox(QStringLiteral("Спрашивать"), this);
    cbAsk->setObjectName(QStringLiteral("cbAsk"));
    cbAsk->setChecked(true);

    gbDirection = new QGroupBox(this);
    gbDirection->setObjectName(QStringLiteral("gbDirection"));
    auto* grid = new QGridLayout(gbDirection);
    FDirections = new QButtonGroup(this);
    FDirections->setExclusive(true);
    for (int i = 0; i < int(std::size(kDirections)); ++i) {
        const TDirection& direction = kDirections[i];
        auto* button = new QToolButton(gbDirection);
        button->setObjectName(QLatin1String(direction.Name));
        button->setText(QString::fromUtf8(direction.Picture));
        button->setCheckable(true);
        // The id must stay the table index, because DownDirection() returns it and the offsets
        // index the table with it.
        FDirections->addButton(button, i);
        grid->addWidget(button, direction.Row, direction.Column);
        this->*direction.Button = button;
        connect(button, &QToolButton::clicked, this, [this] { btnTopLeftClick(); });
    }
    // One button is down from the start, and the exclusive group does not let a click release it
    // without pressing another.
    btnTopLeft->setChecked(true);
    seOffset = MakeSpinEdit(gbDirection, "seOffset", 1, 8, 1);
    seOffset->setToolTip(QStringLiteral("Offset"));
    grid->addWidget(seOffset, 1, 1);

    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter in the offset must not cancel; Escape does, through the dialog, while modal.
    btnCancel->setAutoDefault(false);
    btnCancel->hide();
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        if (Modal())
            reject();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbAsk);
    layout->addWidget(gbDirection);
    layout->addWidget(btnCancel);
    // The window stays at its layout's size hint, so it grows and shrinks as Cancel is shown or
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmMoveSettings::DownDirection() const {
    return FDirections->checkedId();
}

int TfrmMoveSettings::MoveOffsetX() const {
    const int down = DownDirection();
    // With btnTopRight down and a distance of 5, X gives 0 * 5 = 0 and Y gives -1 * 5 = -5.
    return down < 0 ? 0 : kDirections[down].X * seOffset->value();
}

int TfrmMoveSettings::MoveOffsetY() const {
    const int down = DownDirection();
    return down < 0 ? 0 : kDirections[down].Y * seOffset->value();
}

void TfrmMoveSettings::FormDeactivate() {
    // A modal showing must outlive a loss of activation, since closing it would count as a
    // refusal.
    if (!Modal())
        TfrmToolWindow::FormDeactivate();
}

void TfrmMoveSettings::FormShow() {
    // ShowModal() sets the flag before the window is shown, so Modal() is already right here.
    btnCancel->setVisible(Modal());
    // An administrator may move across the whole map; the larger limit stays for the login.
    if (FHooks.AccessLevel && int(FHooks.AccessLevel()) >= int(TAccessLevel::alAdministrator) &&
        FHooks.MapCellSize) {
        const QSize cells = FHooks.MapCellSize();
        // The longer side is the limit for both axes: a map of 600 by 400 cells allows 600.
        seOffset->setMaximum(std::max(cells.width(), cells.height()));
    }
    TfrmToolWindow::FormShow();
}

bool TfrmMoveSettings::CursorOutside() const {
    // The base's timer and leave handler come through this override, so they cannot close a modal
    // showing or close a hidden window again.
    return isVisible() && !Modal() && TfrmToolWindow::CursorOutside();
}

void TfrmMoveSettings::btnTopLeftClick() {
    // Outside a modal showing a dialog's done() would hide the window; the direction just changes.
    if (Modal())
        done(mrYes);
}
