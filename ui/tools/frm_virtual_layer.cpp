/*
 * Keeps a spin edit and a track bar on one altitude and asks for a redraw on each change. Each
 * control's handler writes to the other; the echo ends because Qt sends valueChanged only when the
 * value really differs.
 */
#include "ui/tools/frm_virtual_layer.h"

#include "ui/tools/option_controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QSlider>
#include <QSpinBox>
#include <utility>

TfrmVirtualLayer::TfrmVirtualLayer(TToolWindowHooks AHooks, QWidget* AOwner)
    : TfrmToolWindow(AOwner), FHooks(std::move(AHooks)) {
    setObjectName(QStringLiteral("frmVirtualLayer"));
    setWindowTitle(QStringLiteral("Виртуальный слой"));

    cbShowLayer = new QCheckBox(QStringLiteral("Показать на высоте:"), this);
    cbShowLayer->setObjectName(QStringLiteral("cbShowLayer"));
    seZ = MakeSpinEdit(this, "seZ", -128, 127, 0);
    // Both controls span -128 to 127, so neither clamps a value taken from the other.
    tbZ = MakeAltitudeTrackBar(this, "tbZ", 0);

    auto* layout = new QGridLayout(this);
    layout->addWidget(cbShowLayer, 0, 0);
    layout->addWidget(seZ, 0, 1);
    layout->addWidget(tbZ, 1, 0, 1, 2);

    connect(seZ, &QSpinBox::valueChanged, this, [this] { seZChange(); });
    connect(tbZ, &QSlider::valueChanged, this, [this] { tbZChange(); });
    connect(cbShowLayer, &QCheckBox::toggled, this, [this] { cbShowLayerChange(); });
}

void TfrmVirtualLayer::seZChange() {
    // Going from 0 to 5, this sets tbZ, whose handler finds seZ already at 5 and marks the screen;
    // the mark below is then the second, so the hook must bear repeated calls.
    tbZ->setValue(seZ->value());
    MarkScreenStale();
}

void TfrmVirtualLayer::tbZChange() {
    seZ->setValue(tbZ->value());
    MarkScreenStale();
}

void TfrmVirtualLayer::cbShowLayerChange() {
    MarkScreenStale();
}

void TfrmVirtualLayer::MarkScreenStale() {
    if (FHooks.MarkScreenStale)
        FHooks.MarkScreenStale();
}
