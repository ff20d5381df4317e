#pragma once

#include "ui/tools/frm_tool_window.h"
#include "ui/tools/tool_window_hooks.h"

class QLabel;
class QSlider;
class QSpinBox;

// The visible altitude range ("Границы видимости"): the map view's filters hide every item whose
// altitude lies outside tbMinZ .. tbMaxZ. A minimum above the maximum hides everything.
class TfrmBoundaries : public TfrmToolWindow {
    Q_OBJECT

public:
    explicit TfrmBoundaries(TToolWindowHooks AHooks = {}, QWidget* AOwner = nullptr);

    QLabel* lblMinZ;
    QSpinBox* seMinZ;
    QSlider* tbMinZ;
    QLabel* lblMaxZ;
    QSpinBox* seMaxZ;
    QSlider* tbMaxZ;

private:
    void seMinZChange();
    void seMaxZChange();
    void tbMinZChange();
    void tbMaxZChange();
    void MarkFilterStale();

    TToolWindowHooks FHooks;
};
