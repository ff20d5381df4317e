#pragma once

#include "ui/tools/frm_tool_window.h"
#include "ui/tools/tool_window_hooks.h"

class QCheckBox;
class QSlider;
class QSpinBox;

// The virtual layer ("Виртуальный слой"): whether the flat layer of marker tiles is shown and at
// which altitude. The draw-list rebuild, the mouse wheel and the grab menu read and set it.
class TfrmVirtualLayer : public TfrmToolWindow {
    Q_OBJECT

public:
    explicit TfrmVirtualLayer(TToolWindowHooks AHooks = {}, QWidget* AOwner = nullptr);

    // seZ's change: the track bar follows and the view is rebuilt.
    void seZChange();

    QCheckBox* cbShowLayer;
    QSpinBox* seZ;
    QSlider* tbZ;

private:
    void tbZChange();
    void cbShowLayerChange();
    void MarkScreenStale();

    TToolWindowHooks FHooks;
};
