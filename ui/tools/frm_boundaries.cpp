/*
 * Keeps a spin box and a slider in step for each end of an altitude range and reports changes to
 * the owner. An edit of either control runs its handler, which copies the value to the partner and
 * then calls MarkFilterStale. The two ends are handled apart, and a minimum above the maximum is
 * accepted as it stands.
 */
#include "ui/tools/frm_boundaries.h"

#include "ui/tools/option_controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <utility>

TfrmBoundaries::TfrmBoundaries(TToolWindowHooks AHooks, QWidget* AOwner)
    : TfrmToolWindow(AOwner), FHooks(std::move(AHooks)) {
    setObjectName(QStringLiteral("frmBoundaries"));
    setWindowTitle(QStringLiteral("Границы видимости"));

    lblMinZ = new QLabel(QStringLiteral("Z Минимальная:"), this);
    lblMinZ->setObjectName(QStringLiteral("lblMinZ"));
    seMinZ = MakeSpinEdit(this, "seMinZ", -128, 127, -128);
    // Starts at the spin box's value, because the connections made at the end copy only later
    // changes.
    tbMinZ = MakeAltitudeTrackBar(this, "tbMinZ", -128);
    lblMaxZ = new QLabel(QStringLiteral("Z Максимальная:"), this);
    lblMaxZ->setObjectName(QStringLiteral("lblMaxZ"));
    seMaxZ = MakeSpinEdit(this, "seMaxZ", -128, 127, 127);
    tbMaxZ = MakeAltitudeTrackBar(this, "tbMaxZ", 127);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblMinZ, 0, 0);
    layout->addWidget(seMinZ, 0, 1);
    layout->addWidget(tbMinZ, 1, 0, 1, 2);
    layout->addWidget(lblMaxZ, 2, 0);
    layout->addWidget(seMaxZ, 2, 1);
    layout->addWidget(tbMaxZ, 3, 0, 1, 2);

    // Each copy back stops at once: a value set again unchanged is not reported.
    connect(seMinZ, &QSpinBox::valueChanged, this, [this] { seMinZChange(); });
    connect(seMaxZ, &QSpinBox::valueChanged, this, [this] { seMaxZChange(); });
    connect(tbMinZ, &QSlider::valueChanged, this, [this] { tbMinZChange(); });
    connect(tbMaxZ, &QSlider::valueChanged, this, [this] { tbMaxZChange(); });
}

void TfrmBoundaries::seMinZChange() {
    // With seMinZ going from -128 to -100, the slider's handler runs inside this call, sets seMinZ
    // to the -100 it already holds and marks the filter stale; the line below then marks it a
    // second time.
    tbMinZ->setValue(seMinZ->value());
    MarkFilterStale();
}

void TfrmBoundaries::seMaxZChange() {
    tbMaxZ->setValue(seMaxZ->value());
    MarkFilterStale();
}

void TfrmBoundaries::tbMinZChange() {
    seMinZ->setValue(tbMinZ->value());
    MarkFilterStale();
}

void TfrmBoundaries::tbMaxZChange() {
    seMaxZ->setValue(tbMaxZ->value());
    MarkFilterStale();
}

void TfrmBoundaries::MarkFilterStale() {
    // Calling an empty std::function throws, so an unset hook is skipped.
    if (FHooks.MarkFilterStale)
        FHooks.MarkFilterStale();
}
