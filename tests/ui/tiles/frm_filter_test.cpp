/*
 * Checks which statics the filter window lets through, how its tile list and hue marks are edited,
 * and when the main window shows or hides it. One fixture builds the window alone over eight
 * synthetic hues; its tests use buttons, models and synthetic drops, then ask PassesFilter about a
 * made-up static or read the flag set by the stale callback. The other joins the window to a real
 * main window and sends it enter, move and focus events. List ids count statics from 0x4000,
 * whereas a static item carries the bare number.
 */
#include "ui/tiles/frm_filter.h"

#include "gamedata/hue_provider.h"
#include "render/hue_filter_model.h"
#include "render/tile_id_list_model.h"
#include "render/tile_id_mime.h"
#include "support/game_data_writer.h"
#include "support/offline_main_context.h"
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "world/landscape_fixture.h"
#include "world/static_item.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDropEvent>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kHueCount = 8;

// One hue group (hues 1 to 8) and a filter window over it.
class FilterTest : public ::testing::Test {
protected:
    // The buffer keeps a pointer to hueBytes, so hueBytes must be declared first. The filter is
    // the last member and thus the first destroyed, while the hue provider and the flag its
    // callback writes are still alive.
    FilterTest() : hueBytes(SyntheticGameData::HuesFile::Numbered(1).Bytes()), buffer(&hueBytes) {
        buffer.open(QIODevice::ReadOnly);
        hues = std::make_unique<THueProvider>(buffer, true);
        TFilterContext context;
        context.Hues = hues.get();
        context.MarkFilterStale = [this] { filterStale = true; };
        filter = std::make_unique<TfrmFilter>(context);
    }

    void drop(const QMimeData& AData) {
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(filter->vdtFilter->viewport(), &event);
    }
    bool acceptsDrag(const QMimeData& AData) {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(filter->vdtFilter->viewport(), &event);
        return event.isAccepted();
    }
    // Sets the mark through the model's check state role, as a click on a check box does. Hues
    // count from 1 and rows from 0, so RowOf does the conversion.
    void checkHue(int AHue, bool AChecked) {
        THueFilterModel& model = filter->HueModel();
        model.setData(model.index(model.RowOf(AHue), THueFilterModel::ColumnCheck),
                      AChecked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }

    QByteArray hueBytes;
    QBuffer buffer;
    std::unique_ptr<THueProvider> hues;
    bool filterStale = false;
    std::unique_ptr<TfrmFilter> filter;
};

// ATile is the static's bare number: the filter's list id 0x4005 matches staticOf(5, ...).
std::unique_ptr<TStaticItem> staticOf(uint16_t ATile, uint16_t AHue) {
    auto item = std::make_unique<TStaticItem>();
    item->SetTileID(ATile);
    item->SetHue(AHue);
    return item;
}

enum TTileCase { Listed, NotListed };
enum THueCase { Checked, NotChecked, NoHue, BeyondSet };

struct PassRow {
    int rule;
    bool tileFilter;
    bool hueFilter;
    TTileCase tile;
    THueCase hue;
    bool passes;
};

std::ostream& operator<<(std::ostream& AStream, const PassRow& ARow) {
    return AStream << (ARow.rule == 0 ? "exclusive" : "inclusive") << " tiles " << ARow.tileFilter << " hues "
                   << ARow.hueFilter << " tile " << ARow.tile << " hue " << ARow.hue;
}

class PassesFilterTest : public FilterTest, public ::testing::WithParamInterface<PassRow> {};

// With both filters on and the exclusive rule, an unlisted tile with a marked hue shows how the
// tests combine: static 6 gets past the tile list, then hue 3 makes the result false.
TEST_P(PassesFilterTest, TheTileTestRunsFirstAndTheHueTestOnlyWhenItPassed) {
    const PassRow& row = GetParam();
    filter->AddFilterTile(0x4005);
    checkHue(3, true);
    filter->SetFilterRule(row.rule);
    // The boxes are set after checkHue because changing a mark switches the hue filter on by
    // itself; the other order would spoil the rows that need it off.
    filter->cbTileFilter->setChecked(row.tileFilter);
    filter->cbHueFilter->setChecked(row.hueFilter);
    const uint16_t tile = row.tile == Listed ? 5 : 6;
    // Only hue 3 is marked, so 4 is an ordinary miss, 0 is an item without a hue, and 200 lies
    // past the eight hues of the set.
    const uint16_t hue = row.hue == Checked ? 3 : row.hue == NotChecked ? 4 : row.hue == NoHue ? 0 : 200;
    EXPECT_EQ(filter->PassesFilter(*staticOf(tile, hue)), row.passes);
}

// Hue 0 and hue 200 count as unmarked: they pass under the exclusive rule and fail under the
// inclusive one.
const PassRow kPasses[] = {
    // No filter on: everything passes.
    {0, false, false, NotListed, NotChecked, true},
    {1, false, false, NotListed, NotChecked, true},
    // The tile filter alone.
    {0, true, false, Listed, Checked, false},
    {0, true, false, NotListed, Checked, true},
    {1, true, false, Listed, NotChecked, true},
    {1, true, false, NotListed, Checked, false},
    // The hue filter alone.
    {0, false, true, Listed, Checked, false},
    {0, false, true, Listed, NotChecked, true},
    {0, false, true, Listed, NoHue, true},
    {0, false, true, Listed, BeyondSet, true},
    {1, false, true, NotListed, Checked, true},
    {1, false, true, NotListed, NotChecked, false},
    {1, false, true, NotListed, NoHue, false},
    {1, false, true, NotListed, BeyondSet, false},
    // Both: inclusive needs both listed, exclusive neither.
    {1, true, true, Listed, Checked, true},
    {1, true, true, Listed, NotChecked, false},
    {1, true, true, NotListed, Checked, false},
    {0, true, true, NotListed, NotChecked, true},
    {0, true, true, NotListed, Checked, false},
    {0, true, true, Listed, NotChecked, false},
    {0, true, true, NotListed, BeyondSet, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, PassesFilterTest, ::testing::ValuesIn(kPasses));

// An empty list matches nothing, so excluding it rejects no static and requiring it rejects them
// all. The first check runs before a rule is set, so it also relies on the window starting out
// exclusive.
TEST_F(FilterTest, AnEmptyTileListPassesEverythingExclusiveAndNothingInclusive) {
    filter->cbTileFilter->setChecked(true);
    EXPECT_TRUE(filter->PassesFilter(*staticOf(5, 0)));
    filter->SetFilterRule(TfrmFilter::frInclusive);
    EXPECT_FALSE(filter->PassesFilter(*staticOf(5, 0)));
}

// The caller owns the returned object.
QMimeData* mimeOf(const std::vector<int32_t>& AIds) {
    auto* data = new QMimeData;
    data->setData(QLatin1String(kTileIdMimeType), EncodeTileIds(AIds));
    return data;
}

// The listed ids go in before the drop, and rows is the list expected after it, in order. The data
// member is a factory, so no QMimeData exists until its test runs. tileFilterChecked also states
// whether the drop must mark the filter stale.
struct DropRow {
    const char* name;
    std::vector<int32_t> listed;
    // The drag's data: list ids in the shared format, or other bytes under another format.
    std::function<QMimeData*()> data;
    bool accepted;
    std::vector<int32_t> rows;
    bool tileFilterChecked;
};

std::ostream& operator<<(std::ostream& AStream, const DropRow& ARow) {
    return AStream << ARow.name;
}

class FilterDropTest : public FilterTest, public ::testing::WithParamInterface<DropRow> {};

TEST_P(FilterDropTest, ADropAddsEachStaticOnceAndChecksTheTileFilter) {
    const DropRow& row = GetParam();
    for (const int32_t id : row.listed)
        filter->AddFilterTile(id);
    const std::unique_ptr<QMimeData> data(row.data());
    EXPECT_EQ(acceptsDrag(*data), row.accepted);
    // Cleared after the list is filled, so that only the drop can account for the flag checked
    // below.
    filterStale = false;
    drop(*data);
    EXPECT_EQ(filter->TileModel().Ids(), row.rows);
    EXPECT_EQ(filter->cbTileFilter->isChecked(), row.tileFilterChecked);
    EXPECT_EQ(filterStale, row.tileFilterChecked);
    // Under the starting exclusive rule a listed static is rejected once the box is checked, which
    // shows that the dropped ids reached the filter and not just the visible list.
    for (const int32_t id : row.rows)
        EXPECT_FALSE(filter->PassesFilter(*staticOf(uint16_t(id - 0x4000), 0))) << id;
}

const DropRow kDrops[] = {
    {"mixed_terrain_and_statics",
     {},
     [] {
         // Ids below 0x4000 are terrain, so 5 and 0x3FFF are left out, and the second 0x4001 is a
         // duplicate. Two rows remain, in drag order.
         return mimeOf({5, 0x4001, 0x3FFF, 0x4002, 0x4001});
     },
     true,
     {0x4001, 0x4002},
     true},
    {"already_listed",
     {0x4002},
     [] {
         // The listed 0x4002 keeps its place and only 0x4001 is appended, hence the order of the
         // expected rows.
         return mimeOf({0x4001, 0x4002});
     },
     true,
     {0x4002, 0x4001},
     true},
    {"terrain_only",
     {},
     [] {
         // The drag is accepted for its format, not its contents. No static gets in, so the box
         // stays unchecked and nothing turns stale.
         return mimeOf({0, 0x3FFF});
     },
     true,
     {},
     false},
    // A list of 16-bit ids exports them widened, like every tile list.
    {"sixteen_bit_source",
     {},
     [] {
         return mimeOf({int32_t(uint16_t(0x4010)), int32_t(uint16_t(0x4011))});
     },
     true,
     {0x4010, 0x4011},
     true},
    // Packed 16-bit ids are no whole number of list ids: nothing is read past them.
    {"packed_sixteen_bit_ids",
     {},
     [] {
         auto* data = new QMimeData;
         // Six bytes make one and a half four-byte ids, and even the first four give no row.
         data->setData(QLatin1String(kTileIdMimeType), QByteArray::fromHex("014002400340"));
         return data;
     },
     true,
     {},
     false},
    {"another_format",
     {},
     [] {
         auto* data = new QMimeData;
         // The bytes are valid ids, so only the format name can cause the refusal. The drop is
         // still sent and must add nothing.
         data->setData(QStringLiteral("application/octet-stream"),
                       EncodeTileIds(std::vector<int32_t>{0x4001}));
         return data;
     },
     false,
     {},
     false},
};

// GoogleTest needs these names to be unique within the suite and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, FilterDropTest, ::testing::ValuesIn(kDrops),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

// Of the five ids added, 0x3000 is terrain and the second 0x4002 a duplicate, which leaves three
// rows. Row 1 is 0x4002, so after the delete static 2 passes the exclusive filter while static 3
// is still held back. The flag is cleared before each click, so each button has to raise it.
TEST_F(FilterTest, TheDeleteAndClearButtonsRemoveRowsFromTheFilterToo) {
    for (const int32_t id : {0x4001, 0x3000, 0x4002, 0x4003, 0x4002})
        filter->AddFilterTile(id);
    EXPECT_EQ(filter->TileModel().Ids(), (std::vector<int32_t>{0x4001, 0x4002, 0x4003}));
    filter->cbTileFilter->setChecked(true);
    filter->vdtFilter->SelectRow(1);
    filterStale = false;
    filter->btnDelete->click();
    EXPECT_EQ(filter->TileModel().Ids(), (std::vector<int32_t>{0x4001, 0x4003}));
    EXPECT_TRUE(filterStale);
    EXPECT_TRUE(filter->PassesFilter(*staticOf(2, 0)));
    EXPECT_FALSE(filter->PassesFilter(*staticOf(3, 0)));
    filterStale = false;
    filter->btnClear->click();
    EXPECT_TRUE(filter->TileModel().Ids().empty());
    EXPECT_TRUE(filterStale);
    EXPECT_TRUE(filter->PassesFilter(*staticOf(1, 0)));
}

TEST_F(FilterTest, ChangingAHueMarkSetsItsBitAndChecksTheHueFilter) {
    checkHue(4, true);
    EXPECT_TRUE(filter->HueFilter().Get(4));
    // Switched off by hand so that the next mark change has something to switch back on.
    filter->cbHueFilter->setChecked(false);
    filterStale = false;
    // Unchecking turns the hue filter on as well.
    checkHue(4, false);
    EXPECT_FALSE(filter->HueFilter().Get(4));
    EXPECT_TRUE(filter->cbHueFilter->isChecked());
    EXPECT_TRUE(filterStale);

    filter->mnuCheckHues->trigger();
    for (int hue = 1; hue <= kHueCount; ++hue)
        EXPECT_TRUE(filter->HueFilter().Get(uint64_t(hue))) << hue;
    // Hue 0 has no row in the list, so checking all rows must leave bit 0 clear.
    EXPECT_FALSE(filter->HueFilter().Get(0));
    filter->mnuUncheckHues->trigger();
    for (int hue = 0; hue <= kHueCount; ++hue)
        EXPECT_FALSE(filter->HueFilter().Get(uint64_t(hue))) << hue;
}

// The add member picks AddFilterHue over SelectHueNode. Both move the current row, but only the
// first sets the mark and switches the hue filter on.
struct HueNodeRow {
    const char* name;
    bool add;
    uint16_t hue;
    int currentRow;
    bool checked;
};

class HueNodeTest : public FilterTest, public ::testing::WithParamInterface<HueNodeRow> {};

TEST_P(HueNodeTest, TheHueRowIsSelectedAndShownAndCheckedOnlyWhenAdded) {
    const HueNodeRow& row = GetParam();
    // Hue 2 sits in row 1. Starting there gives hue 0 and hue 9, which have no row, a known
    // selection that must stay put.
    filter->SelectHueNode(2);
    row.add ? filter->AddFilterHue(row.hue) : filter->SelectHueNode(row.hue);
    EXPECT_EQ(filter->vdtHues->currentIndex().row(), row.currentRow);
    const QModelIndexList selected = filter->vdtHues->selectionModel()->selectedRows();
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_EQ(selected.front().row(), row.currentRow);
    EXPECT_EQ(filter->HueFilter().Get(row.hue), row.checked);
    EXPECT_EQ(filter->cbHueFilter->isChecked(), row.checked);
}

const HueNodeRow kHueNodes[] = {
    {"add", true, 5, 4, true},
    {"select", false, 5, 4, false},
    {"add_hue_zero", true, 0, 1, false},
    {"select_beyond_the_list", false, 9, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, HueNodeTest, ::testing::ValuesIn(kHueNodes),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

// The hex number counts hues from 1 while the names in the synthetic file count from 0, so row 0
// reads $1 with "hue 0".
TEST_F(FilterTest, TheHueRowsShowTheirNumberInUpperCaseHexAndTheName) {
    const THueFilterModel& model = filter->HueModel();
    const QModelIndex first = model.index(0, THueFilterModel::ColumnName);
    const QModelIndex last = model.index(kHueCount - 1, THueFilterModel::ColumnName);
    EXPECT_EQ(first.data().toString(), QStringLiteral("$1 (hue 0)"));
    EXPECT_EQ(last.data().toString(), QStringLiteral("$8 (hue 7)"));
    EXPECT_FALSE(model.index(kHueCount, 0).isValid());
}

struct PlacementRow {
    QPoint p1, p2;
    int width;
    QRect frame;
};

// The corner is p1 less 8 each way and the height is the vertical distance from p1 to p2: 300 - 8
// = 292, 100 - 8 = 92, 700 - 100 = 600. The second row shows that negative positions are kept, not
// clamped.
TEST(FilterPlacement, BesideThePanelEightPixelsUpAndLeftAndAsTallAsIt) {
    const PlacementRow rows[] = {
        {{300, 100}, {300, 700}, 240, {292, 92, 240, 600}},
        {{0, 0}, {0, 50}, 100, {-8, -8, 100, 50}},
    };
    for (const PlacementRow& row : rows)
        EXPECT_EQ(TfrmFilter::Placement(row.p1, row.p2, row.width), row.frame);
}

// The main window's side: the filter action, the filter button, the tile list and the map view.
class FilterWindowSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace landscape_fixture;
        landscape = std::make_unique<TLandscape>(uint16_t(4), uint16_t(4), gameData(tiles), [](auto) {});
        TfrmMainContext context = OfflineMainContext(landscape.get(), dirs.path());
        context.CheckClose = [](QObject*) {};
        window = std::make_unique<TfrmMain>(context);
        TFilterContext filterContext;
        filterContext.LeftPanel = window->pcLeft;
        filterContext.OwnerWindow = window.get();
        filter = std::make_unique<TfrmFilter>(filterContext, window.get());
        window->SetFilterWindow(filter.get());
        window->resize(900, 600);
        // Shown without waiting for its exposure: the map view has no GL offscreen.
        window->show();
    }
    void TearDown() override {
        // The filter window was given pointers to the main window and its left panel, so it is
        // destroyed before them.
        filter.reset();
        window.reset();
    }

    // The events are built by hand and sent straight to the widget, so the tests depend on neither
    // the real cursor nor the real focus.
    void enterMapView() {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(window->oglGameWindow, &event);
    }
    void hoverFilterButton() {
        QMouseEvent event(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(window->tbFilter, &event);
    }
    void focusTileList() {
        QFocusEvent event(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(window->TileBrowser().vdtTiles, &event);
    }

    QTemporaryDir dirs;
    landscape_fixture::StaticTiles tiles{64};
    std::unique_ptr<TLandscape> landscape;
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<TfrmFilter> filter;
};

TEST_F(FilterWindowSwitchTest, TheWindowShowsBesideTheTilePageAboveTheMainWindow) {
    window->acFilter->trigger();
    ASSERT_TRUE(filter->isVisible());
    QWidget* panel = window->pcLeft;
    // An x equal to the width is the point just right of the panel; the window's corner lies 8
    // pixels up and left of it, as Placement computes.
    const QPoint p1 = panel->mapToGlobal(QPoint(panel->width(), 0));
    EXPECT_EQ(filter->pos(), p1 - QPoint(8, 8));
    EXPECT_EQ(filter->height(), panel->height());
    ASSERT_NE(filter->windowHandle(), nullptr);
    EXPECT_EQ(filter->windowHandle()->transientParent(), window->windowHandle());
}

// The action is the master switch. While it is on, entering the map view hides the window, and
// hovering the button or focusing the list brings it back. The second trigger turns it off, after
// which the same two events do nothing.
TEST_F(FilterWindowSwitchTest, TheMapViewHidesTheWindowAndTheButtonOrTileListShowItAgain) {
    window->acFilter->trigger();
    ASSERT_TRUE(filter->isVisible());
    enterMapView();
    EXPECT_FALSE(filter->isVisible());
    EXPECT_FALSE(filter->Locked());
    hoverFilterButton();
    EXPECT_TRUE(filter->isVisible());
    enterMapView();
    EXPECT_FALSE(filter->isVisible());
    focusTileList();
    EXPECT_TRUE(filter->isVisible());
    EXPECT_FALSE(filter->Locked());

    // Off: hidden, and nothing shows it until the action is on again.
    window->acFilter->trigger();
    EXPECT_FALSE(filter->isVisible());
    hoverFilterButton();
    focusTileList();
    EXPECT_FALSE(filter->isVisible());
}

} // namespace
