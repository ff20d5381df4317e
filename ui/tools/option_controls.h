#pragma once

class QSlider;
class QSpinBox;
class QWidget;

// The spin edits and track bars of the option windows, named as their object names.
QSpinBox* MakeSpinEdit(QWidget* AParent, const char* AName, int AMinimum, int AMaximum, int AValue);
// A horizontal altitude track bar, -128 to 127, with a tick every 10 units and a page of 1.
QSlider* MakeAltitudeTrackBar(QWidget* AParent, const char* AName, int AValue);
