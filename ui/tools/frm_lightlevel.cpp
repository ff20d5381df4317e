/*
 * Sets up a narrow vertical slider that fills its window; the fixed width bounds leave a user only
 * 4 pixels of sideways resizing, while the height stays free.
 */
#include "ui/tools/frm_lightlevel.h"

#include <QSlider>
#include <QVBoxLayout>

namespace {

constexpr int kHeight = 160;

} // namespace

TfrmLightlevel::TfrmLightlevel(QWidget* AOwner) : TfrmToolWindow(AOwner) {
    setObjectName(QStringLiteral("frmLightlevel"));
    setWindowTitle(QStringLiteral("Свет"));
    setMinimumWidth(kMinimumWidth);
    setMaximumWidth(kMaximumWidth);
    resize(kMinimumWidth, kHeight);

    // A vertical QSlider has its minimum at the bottom, so dragging up raises the level.
    tbLightlevel = new QSlider(Qt::Vertical, this);
    tbLightlevel->setObjectName(QStringLiteral("tbLightlevel"));
    tbLightlevel->setRange(0, 32);
    tbLightlevel->setValue(0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(tbLightlevel);
}
