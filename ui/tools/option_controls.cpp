/*
 * Creates controls set up for the option windows; Qt's parent ownership frees them, so callers do
 * not delete them.
 */
#include "ui/tools/option_controls.h"

#include <QSlider>
#include <QSpinBox>

QSpinBox* MakeSpinEdit(QWidget* AParent, const char* AName, int AMinimum, int AMaximum, int AValue) {
    auto* edit = new QSpinBox(AParent);
    edit->setObjectName(QLatin1String(AName));
    // The range comes before the value, since Qt clamps to the current range: under the default 0
    // to 99, -5 would become 0.
    edit->setRange(AMinimum, AMaximum);
    edit->setValue(AValue);
    return edit;
}

QSlider* MakeAltitudeTrackBar(QWidget* AParent, const char* AName, int AValue) {
    auto* bar = new QSlider(Qt::Horizontal, AParent);
    bar->setObjectName(QLatin1String(AName));
    bar->setRange(-128, 127);
    bar->setValue(AValue);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(10);
    bar->setPageStep(1);
    return bar;
}
