/*
 * Builds the draw options and links them to the hue window that the colour box opens. SetHueWindow
 * attaches that window; a click on pbHue, seen through the event filter, shows it and holds this
 * window open until its closed signal arrives. The colour box paints the selected hue with the hue
 * window's own swatch routine. DrawOptionsOf copies the controls into a plain struct for readers
 * outside the window.
 */
#include "ui/tools/frm_draw_settings.h"

#include "ui/tools/frm_hue_settings.h"
#include "ui/tools/option_controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr int kHueBoxHeight = 24;

} // namespace

TfrmDrawSettings::TfrmDrawSettings(TToolWindowHooks AHooks, QWidget* AOwner)
    : TfrmToolWindow(AOwner), FHooks(std::move(AHooks)) {
    setObjectName(QStringLiteral("frmDrawSettings"));
    setWindowTitle(QStringLiteral("Опции рисования"));

    rbTileList = new QRadioButton(QStringLiteral("Выбранный тайл из списка"), this);
    rbTileList->setObjectName(QStringLiteral("rbTileList"));
    rbTileList->setChecked(true);
    rbRandom = new QRadioButton(QStringLiteral("Случайный тайл из набор"), this);
    rbRandom->setObjectName(QStringLiteral("rbRandom"));
    cbForceAltitude = new QCheckBox(QStringLiteral("Задать фикс. высоту:"), this);
    cbForceAltitude->setObjectName(QStringLiteral("cbForceAltitude"));
    seForceAltitude = MakeSpinEdit(this, "seForceAltitude", -128, 127, 0);
    cbRandomHeight = new QCheckBox(QStringLiteral("Добавить к высоте (случ):"), this);
    cbRandomHeight->setObjectName(QStringLiteral("cbRandomHeight"));
    seRandomHeight = MakeSpinEdit(this, "seRandomHeight", 0, 100, 0);
    gbHue = new QGroupBox(QStringLiteral("Цвет (Только для Статики)"), this);
    gbHue->setObjectName(QStringLiteral("gbHue"));
    pbHue = new QWidget(gbHue);
    pbHue->setObjectName(QStringLiteral("pbHue"));
    pbHue->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no size hint, so without a minimum the layout could shrink the box to
    // nothing.
    pbHue->setMinimumHeight(kHueBoxHeight);
    // pbHue has no class of its own; eventFilter does its painting and click handling.
    pbHue->installEventFilter(this);

    auto* hueLayout = new QVBoxLayout(gbHue);
    hueLayout->addWidget(pbHue);
    auto* layout = new QGridLayout(this);
    layout->addWidget(rbTileList, 0, 0, 1, 2);
    layout->addWidget(rbRandom, 1, 0, 1, 2);
    layout->addWidget(cbForceAltitude, 2, 0);
    layout->addWidget(seForceAltitude, 2, 1);
    layout->addWidget(cbRandomHeight, 3, 0);
    layout->addWidget(seRandomHeight, 3, 1);
    layout->addWidget(gbHue, 4, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The two radio buttons share a parent and exclude each other, so choosing rbTileList also
    // toggles rbRandom and this one connection covers both directions.
    connect(rbRandom, &QRadioButton::toggled, this, [this] { rbRandomChange(); });
}

void TfrmDrawSettings::SetHueWindow(TfrmHueSettings* AWindow) {
    FHueWindow = AWindow;
    // The colour box follows the selected hue, however it was chosen.
    disconnect(FHueSelection);
    if (AWindow)
        FHueSelection =
            connect(AWindow->lbHue, &QListWidget::currentRowChanged, pbHue, [this] { pbHue->update(); });
    // A newly attached window may have another hue selected, and no row change would announce
    // that.
    pbHue->update();
}

bool TfrmDrawSettings::CursorOutside() const {
    // While FCanClose is false the answer is false wherever the cursor is, so moving over to the
    // hue window does not count as leaving this one.
    return FCanClose && TfrmToolWindow::CursorOutside();
}

bool TfrmDrawSettings::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == pbHue && AEvent->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(AEvent);
        // Qt sends the release to the widget that was pressed, even when the pointer has left it,
        // so dragging off the box cancels the click.
        if (mouse->button() == Qt::LeftButton && pbHue->rect().contains(mouse->position().toPoint()))
            pbHueClick();
    }
    // pbHuePaint uses FHueWindow without a test, so it must be set here. Returning true keeps the
    // widget's own paint handling from running after it.
    if (AWatched == pbHue && AEvent->type() == QEvent::Paint && FHueWindow) {
        pbHuePaint();
        return true;
    }
    return TfrmToolWindow::eventFilter(AWatched, AEvent);
}

void TfrmDrawSettings::rbRandomChange() {
    // The auto-hidden random list shows only while random tiles are drawn.
    if (FHooks.RandomListAutoHidden && FHooks.RandomListAutoHidden() && FHooks.ApplyRandomListLayout)
        FHooks.ApplyRandomListLayout();
}

void TfrmDrawSettings::pbHueClick() {
    if (!FHueWindow)
        return;
    FHueWindow->move(CursorPosition() - QPoint(kCursorOffset, kCursorOffset));
    // A second click while the hue window is still up replaces the connection, so one close runs
    // the handler once.
    disconnect(FHueClose);
    FHueClose = connect(FHueWindow, &TfrmToolWindow::closed, this, [this] { OnHueSettingsClose(); });
    FHueWindow->show();
    FCanClose = false;
}

void TfrmDrawSettings::pbHuePaint() {
    QPainter painter(pbHue);
    // PaintHueSwatch takes its background from the brush and its text colour from the pen, so both
    // are set before the call.
    painter.setBrush(pbHue->palette().window());
    painter.setPen(pbHue->palette().color(QPalette::WindowText));
    const int hue = FHueWindow->SelectedHue();
    TfrmHueSettings::PaintHueSwatch(FHueWindow->HueOf(hue), painter, pbHue->rect(),
                                    FHueWindow->EntryText(hue));
}

void TfrmDrawSettings::OnHueSettingsClose() {
    // Must come before the CursorOutside test below, which answers false as long as FCanClose is
    // false; the window would then stay open with the cursor elsewhere.
    FCanClose = true;
    disconnect(FHueClose);
    pbHue->update();
    if (CursorOutside())
        close();
}

TDrawOptions DrawOptionsOf(const TfrmDrawSettings* AWindow) {
    TDrawOptions options;
    if (!AWindow)
        return options;
    options.RandomTile = AWindow->rbRandom->isChecked();
    options.ForceAltitude = AWindow->cbForceAltitude->isChecked();
    // Copied even when its check box is off, as is the random range; a reader has to test the flag
    // before using the number.
    options.ForcedZ = AWindow->seForceAltitude->value();
    options.RandomHeight = AWindow->cbRandomHeight->isChecked();
    options.RandomHeightRange = AWindow->seRandomHeight->value();
    return options;
}
