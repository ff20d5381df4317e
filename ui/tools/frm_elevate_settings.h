#pragma once

#include "ui/tools/frm_tool_window.h"

class QCheckBox;
class QRadioButton;
class QSpinBox;
struct TElevateOptions;

// The elevate tool's options ("Изменение высоты"): raise, lower or set by a value, and a random
// height added to terrain cells.
class TfrmElevateSettings : public TfrmToolWindow {
    Q_OBJECT

public:
    explicit TfrmElevateSettings(QWidget* AOwner = nullptr);

    QRadioButton* rbRaise;
    QRadioButton* rbLower;
    QRadioButton* rbSet;
    QSpinBox* seZ;
    QCheckBox* cbRandomHeight;
    QSpinBox* seRandomHeight;

private:
    void seRandomHeightChange();
};

// The options the elevate tool's commit reads; the defaults without the window.
TElevateOptions ElevateOptionsOf(const TfrmElevateSettings* AWindow);
