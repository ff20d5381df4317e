#pragma once

class QCheckBox;
class QSlider;
class QSpinBox;

// The controls of the light-level and virtual-layer windows that the main window reads and that
// its stored settings drive, until those windows exist: the track bar of the light level (0 to
// 32), the switch of the virtual layer and its altitude (-128 to 127).
struct TToolWindowControls {
    QSlider* tbLightlevel = nullptr;
    QCheckBox* cbShowLayer = nullptr;
    QSpinBox* seZ = nullptr;
};
