#pragma once

#include "ui/tools/frm_tool_window.h"

class QSlider;

// The light level ("Свет"): one vertical track bar, 0 (unlit) to 32, in a narrow window. The
// main window applies its changes to the light manager and stores the level.
class TfrmLightlevel : public TfrmToolWindow {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 36;
    static constexpr int kMaximumWidth = 40;

    explicit TfrmLightlevel(QWidget* AOwner = nullptr);

    QSlider* tbLightlevel;
};
