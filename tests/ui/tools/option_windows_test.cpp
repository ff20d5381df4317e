/*
 * Checks the starting state and the wiring of the option windows the tools open. The fixture
 * builds them on one set of hooks that set flags or return its members, so a test changes a
 * control and then reads which hook was called. Tables cover captions, ranges and initial states,
 * finding the controls by object name. The remaining tests follow what one control does to
 * another: paired spin boxes and track bars, boxes that check themselves, and the draw options
 * staying up as long as their hue window is open.
 */
#include "ui/tools/frm_boundaries.h"
#include "ui/tools/frm_draw_settings.h"
#include "ui/tools/frm_elevate_settings.h"
#include "ui/tools/frm_hue_settings.h"
#include "ui/tools/frm_lightlevel.h"
#include "ui/tools/frm_move_settings.h"
#include "ui/tools/frm_virtual_layer.h"

#include "ui/tools/fake_cursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace {

// The six option windows, with hooks that note what they were asked.
class OptionWindowsTest : public ::testing::Test {
protected:
    OptionWindowsTest() {
        // The hooks must be complete before they are handed to the windows below. They refer to
        // members, so later changes to autoHidden or level are seen at the next call.
        hooks.MarkScreenStale = [this] { screenStale = true; };
        hooks.MarkFilterStale = [this] { filterStale = true; };
        hooks.RandomListAutoHidden = [this] { return autoHidden; };
        hooks.ApplyRandomListLayout = [this] { layoutApplied = true; };
        hooks.AccessLevel = [this] { return level; };
        hooks.MapCellSize = [this] { return mapCells; };
        draw = std::make_unique<TfrmDrawSettings>(hooks);
        move = std::make_unique<TfrmMoveSettings>(hooks);
        elevate = std::make_unique<TfrmElevateSettings>();
        boundaries = std::make_unique<TfrmBoundaries>(hooks);
        layer = std::make_unique<TfrmVirtualLayer>(hooks);
        light = std::make_unique<TfrmLightlevel>();
    }

    // Finds a window by its object name, which lets the tables refer to windows as text. An
    // unknown name gives null.
    QWidget* windowNamed(const QString& AName) const {
        // The casts give the list a single element type, which the loop needs to deduce it.
        for (QWidget* window : {static_cast<QWidget*>(draw.get()), static_cast<QWidget*>(move.get()),
                                static_cast<QWidget*>(elevate.get()), static_cast<QWidget*>(boundaries.get()),
                                static_cast<QWidget*>(layer.get()), static_cast<QWidget*>(light.get())})
            if (window->objectName() == AName)
                return window;
        return nullptr;
    }

    // Comes first so the fake cursor is in place before any window is built and remains until they
    // are gone.
    FakeCursor cursor{QPoint(300, 200)};
    TToolWindowHooks hooks;
    bool screenStale = false;
    bool filterStale = false;
    // True, so that a change of the tile source applies the layout unless a test switches this
    // off.
    bool autoHidden = true;
    bool layoutApplied = false;
    TAccessLevel level = TAccessLevel::alNormal;
    QSize mapCells{6144, 4096};
    std::unique_ptr<TfrmDrawSettings> draw;
    std::unique_ptr<TfrmMoveSettings> move;
    std::unique_ptr<TfrmElevateSettings> elevate;
    std::unique_ptr<TfrmBoundaries> boundaries;
    std::unique_ptr<TfrmVirtualLayer> layer;
    std::unique_ptr<TfrmLightlevel> light;
};

struct CaptionRow {
    const char* window;
    const char* caption;
};

TEST_F(OptionWindowsTest, EachWindowCarriesItsNameAndCaption) {
    // The captions are UTF-8 bytes and are therefore compared through fromUtf8; Latin-1 would
    // garble the Cyrillic.
    const CaptionRow rows[] = {
        {"frmDrawSettings", "Опции рисования"},     {"frmMoveSettings", "Опции перемещения"},
        {"frmElevateSettings", "Изменение высоты"}, {"frmBoundaries", "Границы видимости"},
        {"frmVirtualLayer", "Виртуальный слой"},    {"frmLightlevel", "Свет"},
    };
    for (const CaptionRow& row : rows) {
        QWidget* window = windowNamed(QLatin1String(row.window));
        ASSERT_NE(window, nullptr) << row.window;
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(row.caption)) << row.window;
        EXPECT_TRUE(window->isHidden()) << row.window;
    }
}

// Names a control by window and object name, with the range and value it must have before anyone
// touches it.
struct RangeRow {
    const char* window;
    const char* control;
    int minimum;
    int maximum;
    int value;
};

std::ostream& operator<<(std::ostream& AStream, const RangeRow& ARow) {
    return AStream << ARow.window << "." << ARow.control;
}

class OptionWindowRangeTest : public OptionWindowsTest, public ::testing::WithParamInterface<RangeRow> {};

TEST_P(OptionWindowRangeTest, ASpinEditOrTrackBarStartsWithItsRangeAndValue) {
    QWidget* window = windowNamed(QLatin1String(GetParam().window));
    ASSERT_NE(window, nullptr);
    const QString name = QLatin1String(GetParam().control);
    int minimum = 0, maximum = 0, value = 0;
    // findChild matches type and name together, so the lookup fails for a spin box when the name
    // belongs to a slider, and the second branch takes over.
    if (auto* edit = window->findChild<QSpinBox*>(name)) {
        minimum = edit->minimum(), maximum = edit->maximum(), value = edit->value();
    } else if (auto* bar = window->findChild<QSlider*>(name)) {
        minimum = bar->minimum(), maximum = bar->maximum(), value = bar->value();
        // The light level bar is exempt from the tick and page step that the altitude bars share.
        if (name != QStringLiteral("tbLightlevel")) {
            EXPECT_EQ(bar->tickInterval(), 10);
            EXPECT_EQ(bar->pageStep(), 1);
        }
    } else {
        FAIL() << "no such control";
    }
    EXPECT_EQ(minimum, GetParam().minimum);
    EXPECT_EQ(maximum, GetParam().maximum);
    EXPECT_EQ(value, GetParam().value);
}

// The boundaries start fully open, from -128 to 127. The offset ends at 8 because the fixture's
// access level is normal, and the elevate altitude starts at 1 instead of 0.
const RangeRow kRanges[] = {
    {"frmDrawSettings", "seForceAltitude", -128, 127, 0},
    {"frmDrawSettings", "seRandomHeight", 0, 100, 0},
    {"frmElevateSettings", "seZ", -128, 127, 1},
    {"frmElevateSettings", "seRandomHeight", 0, 100, 0},
    {"frmMoveSettings", "seOffset", 1, 8, 1},
    {"frmBoundaries", "seMinZ", -128, 127, -128},
    {"frmBoundaries", "tbMinZ", -128, 127, -128},
    {"frmBoundaries", "seMaxZ", -128, 127, 127},
    {"frmBoundaries", "tbMaxZ", -128, 127, 127},
    {"frmVirtualLayer", "seZ", -128, 127, 0},
    {"frmVirtualLayer", "tbZ", -128, 127, 0},
    {"frmLightlevel", "tbLightlevel", 0, 32, 0},
};

// The window belongs in the name because seZ and seRandomHeight occur in two windows each and test
// names must be unique. The joint is an underscore, as GoogleTest accepts no dot there.
INSTANTIATE_TEST_SUITE_P(Rows, OptionWindowRangeTest, ::testing::ValuesIn(kRanges), [](const auto& AInfo) {
    return std::string(AInfo.param.window) + "_" + AInfo.param.control;
});

struct ButtonRow {
    const char* window;
    const char* control;
    const char* caption;
    bool checked;
};

TEST_F(OptionWindowsTest, TheButtonsStartWithTheirCaptionsAndStates) {
    const ButtonRow rows[] = {
        {"frmDrawSettings", "rbTileList", "Выбранный тайл из списка", true},
        {"frmDrawSettings", "rbRandom", "Случайный тайл из набор", false},
        {"frmDrawSettings", "cbForceAltitude", "Задать фикс. высоту:", false},
        {"frmDrawSettings", "cbRandomHeight", "Добавить к высоте (случ):", false},
        {"frmElevateSettings", "rbRaise", "Поднять", true},
        {"frmElevateSettings", "rbLower", "Опустить", false},
        {"frmElevateSettings", "rbSet", "Задать", false},
        {"frmElevateSettings", "cbRandomHeight", "Добавить к высоте (случ.)", false},
        {"frmMoveSettings", "cbAsk", "Спрашивать", true},
        {"frmMoveSettings", "btnCancel", "Отмена", false},
        {"frmVirtualLayer", "cbShowLayer", "Показать на высоте:", false},
    };
    for (const ButtonRow& row : rows) {
        // The common base class finds radio buttons, check boxes and push buttons alike.
        auto* button = windowNamed(QLatin1String(row.window))->findChild<QAbstractButton*>(row.control);
        ASSERT_NE(button, nullptr) << row.control;
        EXPECT_EQ(button->text(), QString::fromUtf8(row.caption)) << row.control;
        EXPECT_EQ(button->isChecked(), row.checked) << row.control;
    }
    EXPECT_EQ(draw->gbHue->title(), QStringLiteral("Цвет (Только для Статики)"));
    EXPECT_EQ(draw->pbHue->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(boundaries->lblMinZ->text(), QStringLiteral("Z Минимальная:"));
    EXPECT_EQ(boundaries->lblMaxZ->text(), QStringLiteral("Z Максимальная:"));
    EXPECT_EQ(move->seOffset->toolTip(), QStringLiteral("Offset"));
    EXPECT_EQ(light->tbLightlevel->orientation(), Qt::Vertical);
    // Shown first, because the layout settles the width only then. A small range is accepted
    // instead of one exact width.
    light->show();
    EXPECT_GE(light->width(), 36);
    EXPECT_LE(light->width(), 40);
}

TEST_F(OptionWindowsTest, OnlyTheElevateOptionsCheckTheirBoxWhenTheRandomHeightChanges) {
    // A new random height checks its box in the elevate options, but the draw options leave both
    // of theirs to the user.
    elevate->seRandomHeight->setValue(5);
    EXPECT_TRUE(elevate->cbRandomHeight->isChecked());
    draw->seRandomHeight->setValue(5);
    draw->seForceAltitude->setValue(5);
    EXPECT_FALSE(draw->cbRandomHeight->isChecked());
    EXPECT_FALSE(draw->cbForceAltitude->isChecked());
}

TEST_F(OptionWindowsTest, ChangingTheTileSourceAppliesTheRandomListLayoutOnlyWhenItHidesByItself) {
    // Checking one radio button unchecks the other, so both changes go through the same pair. The
    // second runs with the list no longer hiding itself and must leave the layout alone.
    draw->rbRandom->setChecked(true);
    EXPECT_TRUE(layoutApplied);
    autoHidden = false;
    layoutApplied = false;
    draw->rbTileList->setChecked(true);
    EXPECT_FALSE(layoutApplied);
}

TEST_F(OptionWindowsTest, TheBoundariesMirrorEachPairAndReapplyTheFilters) {
    boundaries->seMinZ->setValue(20);
    EXPECT_EQ(boundaries->tbMinZ->value(), 20);
    EXPECT_TRUE(filterStale);
    // Cleared so that the next check proves the track bar's own effect and not that of the spin
    // box before it.
    filterStale = false;
    boundaries->tbMaxZ->setValue(-30);
    EXPECT_EQ(boundaries->seMaxZ->value(), -30);
    EXPECT_TRUE(filterStale);
    // A minimum above the maximum stays as it is.
    EXPECT_EQ(boundaries->tbMinZ->value(), 20);
    // Boundaries are a matter for the filters: they mark those stale and do not ask for a screen
    // rebuild.
    EXPECT_FALSE(screenStale);
}

TEST_F(OptionWindowsTest, TypingAnAltitudeMovesTheVirtualLayersTrackBarAndRebuildsTheView) {
    // With the old text selected, the typed digits replace the 0 instead of being added to it.
    layer->seZ->selectAll();
    QTest::keyClicks(layer->seZ, QStringLiteral("40"));
    EXPECT_EQ(layer->seZ->value(), 40);
    EXPECT_EQ(layer->tbZ->value(), 40);
    EXPECT_TRUE(screenStale);
    screenStale = false;
    // The pair works in the other direction too: the bar sets the spin box, and the view is
    // rebuilt again.
    layer->tbZ->setValue(-12);
    EXPECT_EQ(layer->seZ->value(), -12);
    EXPECT_TRUE(screenStale);
    screenStale = false;
    // Showing the layer needs a rebuild as well, although its altitude has not changed.
    layer->cbShowLayer->click();
    EXPECT_TRUE(screenStale);
    EXPECT_FALSE(filterStale);
}

// Where the cursor is when the hue window closes, and whether the draw options should still be
// visible afterwards.
struct HueCloseRow {
    const char* name;
    bool cursorInDrawOptions;
    bool drawOptionsStay;
};

std::ostream& operator<<(std::ostream& AStream, const HueCloseRow& ARow) {
    return AStream << ARow.name;
}

class DrawOptionsHueTest : public OptionWindowsTest, public ::testing::WithParamInterface<HueCloseRow> {};

// Follows the hue window through its life: absent, opened from the colour box, left open while the
// cursor is elsewhere, closed, and finally shown independently of the draw options.
TEST_P(DrawOptionsHueTest, TheDrawOptionsStayWhileTheirHueWindowIsUp) {
    // Without a hue window the colour box opens nothing.
    draw->show();
    QTest::mouseClick(draw->pbHue, Qt::LeftButton);
    EXPECT_TRUE(draw->CanClose());

    TfrmHueSettings hue;
    draw->SetHueWindow(&hue);
    const QPoint inDrawOptions = draw->mapToGlobal(QPoint(5, 5));
    // Set before the click, because the hue window is placed 8 pixels up and left of the cursor
    // when it opens.
    cursor.Position = inDrawOptions;
    QTest::mouseClick(draw->pbHue, Qt::LeftButton);
    ASSERT_TRUE(hue.isVisible());
    EXPECT_EQ(hue.pos(), inDrawOptions - QPoint(8, 8));
    EXPECT_FALSE(draw->CanClose());

    // On its way into the hue window the cursor leaves the draw options.
    const QPoint away = draw->mapToGlobal(QPoint(draw->width() + 300, 0));
    cursor.Position = away;
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(draw.get(), &leave);
    // The cursor is 300 pixels beyond the right edge, yet the answer is false, because the open
    // hue window suspends the check. Otherwise the leave would have hidden the draw options.
    EXPECT_FALSE(draw->CursorOutside());
    EXPECT_TRUE(draw->isVisible());

    cursor.Position = GetParam().cursorInDrawOptions ? inDrawOptions : away;
    // Closing the hue window makes the draw options check the cursor at once. They hide if it is
    // away and stay if it is inside them.
    hue.close();
    EXPECT_TRUE(draw->CanClose());
    EXPECT_EQ(draw->isVisible(), GetParam().drawOptionsStay);
    // The hue window no longer reports to the draw options.
    draw->show();
    // The cursor is away again, so a report from the hue window would hide the draw options. It is
    // shown directly this time, not through the colour box, and its closing must have no effect on
    // them.
    cursor.Position = away;
    hue.show();
    hue.close();
    EXPECT_TRUE(draw->isVisible());
}

// The cursor position alone decides the outcome, so two rows cover it.
const HueCloseRow kHueCloses[] = {{"CursorOutside", false, false}, {"CursorInside", true, true}};

INSTANTIATE_TEST_SUITE_P(Rows, DrawOptionsHueTest, ::testing::ValuesIn(kHueCloses),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

} // namespace
