#pragma once

#include "ui/tools/frm_tool_window.h"
#include "ui/tools/tool_window_hooks.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class QToolButton;

// The move tool's options ("Опции перемещения"): whether to ask first, the direction and the
// distance. Shown modally it is the move confirmation: a direction confirms, Cancel refuses.
class TfrmMoveSettings : public TfrmToolWindow {
    Q_OBJECT

public:
    // The modal result of a confirmed move.
    static constexpr int mrYes = 6;

    explicit TfrmMoveSettings(TToolWindowHooks AHooks = {}, QWidget* AOwner = nullptr);

    // The offset of the direction that is down, times seOffset; 0 when none is down.
    int MoveOffsetX() const;
    int MoveOffsetY() const;

    void FormDeactivate() override;
    void FormShow() override;
    bool CursorOutside() const override;

    QCheckBox* cbAsk;
    QGroupBox* gbDirection;
    QToolButton* btnTopLeft;
    QToolButton* btnTop;
    QToolButton* btnTopRight;
    QToolButton* btnRight;
    QToolButton* btnBottomRight;
    QToolButton* btnBottom;
    QToolButton* btnBottomLeft;
    QToolButton* btnLeft;
    QSpinBox* seOffset;
    QPushButton* btnCancel;

private:
    void btnTopLeftClick();
    // The button that is down, as its index in the direction table, or -1.
    int DownDirection() const;

    TToolWindowHooks FHooks;
    QButtonGroup* FDirections;
};
