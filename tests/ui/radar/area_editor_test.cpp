/*
 * Drives the area editor through its paint box, list, spin boxes and buttons, and checks that all
 * of them keep showing the same list of areas. Areas are held in map cells while the mouse works
 * in paint box pixels, one pixel for each block of 8 x 8 cells. A fake selection source stands in
 * for the map when a corner is grabbed, and the Edited callback counts the changes that the editor
 * reports. Each test calls make() first, then usually setAreas(), which also sets that count back
 * to zero.
 */
#include "ui/radar/area_editor.h"

#include "net/packet_handlers.h"
#include "support/fake_selection_source.h"
#include "ui/common/paint_box.h"
#include "ui/radar/frm_radar_map.h"
#include "world/map_cell.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// googletest finds this overload by the namespace of TRect32, so it has to stay outside the
// anonymous namespace; otherwise failures would not show areas in this form.
void PrintTo(const TRect32& AArea, std::ostream* AOut) {
    *AOut << "(" << AArea.Left << ", " << AArea.Top << ", " << AArea.Right << ", " << AArea.Bottom << ")";
}

namespace {

constexpr int32_t kCellWidth = 512; // 64 blocks
constexpr int32_t kCellHeight = 256;

class AreaEditorTest : public ::testing::Test {
protected:
    void SetUp() override { InitializePacketHandlers(); }
    // The editor is destroyed before the host widget it was built on and before the packet
    // handlers are finalized.
    void TearDown() override {
        editor.reset();
        host.reset();
        FinalizePacketHandlers();
    }

    // Can be called repeatedly in one test: the old editor goes before its host is replaced. An
    // empty ACanPress leaves presses allowed, as the drag tests rely on.
    void make(TfrmRadarMap* ARadar = nullptr, std::function<bool()> ACanPress = {}) {
        editor.reset();
        host = std::make_unique<QWidget>();
        TAreaEditorContext context;
        context.Host = host.get();
        context.RadarMap = ARadar;
        context.Selection = &selection;
        context.CellWidth = kCellWidth;
        context.CellHeight = kCellHeight;
        context.Policy.CanPress = std::move(ACanPress);
        context.Policy.Edited = [this] { ++edits; };
        context.Policy.ListButtonsEnabled = true;
        editor = std::make_unique<TAreaEditor>(context);
    }
    void setAreas(const std::vector<TRect32>& AAreas) {
        TRectList list;
        for (const TRect32& area : AAreas)
            list.Add(area.Left, area.Top, area.Right, area.Bottom);
        editor->SetAreas(list);
        // Cleared last, so that edits counts only what the test does after loading.
        edits = 0;
    }
    // APixel is relative to the paint box. As in Qt's own events, a move names no button as its
    // cause and carries the held ones in AButtons only. sendEvent() delivers at once, so results
    // can be checked right after the call.
    void mouse(QEvent::Type AType, QPoint APixel, Qt::MouseButtons AButtons) {
        const Qt::MouseButton button = AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(AType, QPointF(APixel), editor->pbArea->mapToGlobal(QPointF(APixel)), button,
                          AButtons, Qt::NoModifier);
        QApplication::sendEvent(editor->pbArea, &event);
    }
    void select(int ARow) { editor->vstArea->setCurrentItem(editor->vstArea->topLevelItem(ARow)); }
    TRect32 fields() const {
        return {editor->seX1->value(), editor->seY1->value(), editor->seX2->value(), editor->seY2->value()};
    }

    FakeSelectionSource selection;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<TAreaEditor> editor;
    int edits = 0;
};

// A spans pixels 10-40 x 10-30, B overlaps its lower right corner, C is inverted.
const TRect32 kA{80, 80, 320, 240};
const TRect32 kB{280, 200, 480, 248};
const TRect32 kC{200, 40, 100, 60};

// One press followed by one move. The two points are in pixels, the areas in cells, and selected
// is the expected index in the list after the press.
struct PressRow {
    const char* name;
    QPoint press;
    QPoint moveTo;
    Qt::MouseButtons held;
    int selected;
    std::vector<TRect32> after;
};

// With A at 0, B at 1 and C at 2, a new area gets index 3. A drag adds the pixel distance times 8
// to the edges it holds: from (11, 11) to (9, 12) is -16 and +8, so A's left and top go from 80,
// 80 to 64, 88. Each edge is clamped by itself, so a moved area can lose size: 20 pixels up and
// left takes 160 off each edge of A, which gives -80, -80, 160, 80 and, after clamping, 0, 0, 160,
// 80.
const PressRow kPresses[] = {
    {"a miss makes a new area and drags its second corner",
     {50, 5},
     {53, 7},
     Qt::LeftButton,
     3,
     {kA, kB, kC, {400, 40, 424, 56}}},
    {"an inverted area is never hit", {18, 6}, {18, 6}, Qt::LeftButton, 3, {kA, kB, kC, {144, 48, 144, 48}}},
    {"near the left and top edges drags those",
     {11, 11},
     {9, 12},
     Qt::LeftButton,
     0,
     {{64, 88, 320, 240}, kB, kC}},
    {"near the right edge drags it alone",
     {39, 20},
     {41, 20},
     Qt::LeftButton,
     0,
     {{80, 80, 336, 240}, kB, kC}},
    {"the middle moves the whole area", {20, 20}, {22, 19}, Qt::LeftButton, 0, {{96, 72, 336, 232}, kB, kC}},
    {"the overlap takes the later area",
     {36, 26},
     {37, 25},
     Qt::LeftButton,
     1,
     {kA, {288, 192, 480, 240}, kC}},
    {"moved against the top left border it shrinks",
     {20, 20},
     {0, 0},
     Qt::LeftButton,
     0,
     {{0, 0, 160, 80}, kB, kC}},
    {"moved past the right border both edges stop at the map's width",
     {20, 20},
     {100, 20},
     Qt::LeftButton,
     0,
     {{512, 80, 512, 240}, kB, kC}},
    {"a move without the left button changes nothing", {20, 20}, {30, 25}, Qt::RightButton, 0, {kA, kB, kC}},
};

TEST_F(AreaEditorTest, APressPicksTheAreaAndEdgesThatADragMoves) {
    for (const PressRow& row : kPresses) {
        SCOPED_TRACE(row.name);
        // A new editor for each row keeps the selection and drag of the previous one out.
        make();
        setAreas({kA, kB, kC});
        mouse(QEvent::MouseButtonPress, row.press, Qt::LeftButton);
        mouse(QEvent::MouseMove, row.moveTo, row.held);
        EXPECT_EQ(editor->SelectedIndex(), row.selected);
        EXPECT_EQ(editor->Areas(), row.after);
        // The spin boxes and the list text must follow the drag as well as the stored area.
        EXPECT_EQ(fields(), row.after[size_t(row.selected)]);
        EXPECT_EQ(editor->vstArea->topLevelItem(row.selected)->text(0),
                  QStringLiteral("(%1, %2), (%3, %4)")
                      .arg(row.after[size_t(row.selected)].Left)
                      .arg(row.after[size_t(row.selected)].Top)
                      .arg(row.after[size_t(row.selected)].Right)
                      .arg(row.after[size_t(row.selected)].Bottom));
    }
}

TEST_F(AreaEditorTest, ThePressIsIgnoredWhileTheWindowSaysSo) {
    make(nullptr, [] { return false; });
    // The list is empty, so an accepted press would have added an area here.
    mouse(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_TRUE(editor->Areas().empty());
}

TEST_F(AreaEditorTest, SelectingLoadsTheFieldsWithoutAnEditAndTypingApplies) {
    make();
    setAreas({kA, kB});
    for (QSpinBox* field : {editor->seX1, editor->seX2, editor->seY1, editor->seY2})
        EXPECT_FALSE(field->isEnabled());
    select(0);
    EXPECT_EQ(fields(), kA);
    select(1);
    EXPECT_EQ(fields(), kB);
    EXPECT_TRUE(editor->seX1->isEnabled());
    EXPECT_TRUE(editor->btnGrab2->isEnabled());
    // Selecting B changes the spin boxes, for example X1 from 80 to 280. Those changes must
    // neither be written back to an area nor be counted as edits.
    EXPECT_EQ(editor->Areas(), (std::vector<TRect32>{kA, kB}));
    EXPECT_EQ(edits, 0);

    // Typed values apply to the selected area, clamped to the map.
    editor->seX1->setValue(5);
    editor->seY2->setValue(100000);
    EXPECT_EQ(editor->Areas(), (std::vector<TRect32>{kA, {5, 200, 480, kCellHeight}}));
    EXPECT_EQ(edits, 2);

    // Add and delete are edits, clearing all is not.
    editor->btnAddArea->click();
    EXPECT_EQ(editor->SelectedIndex(), 2);
    EXPECT_EQ(fields(), (TRect32{0, 0, 0, 0}));
    editor->btnDeleteArea->click();
    EXPECT_EQ(editor->SelectedIndex(), -1);
    EXPECT_FALSE(editor->seX1->isEnabled());
    EXPECT_EQ(edits, 4);
    // Nothing is selected after the delete, so this new value has no area to go to and the count
    // stays at 4.
    editor->seX1->setValue(7);
    editor->btnClearArea->click();
    EXPECT_TRUE(editor->Areas().empty());
    EXPECT_EQ(edits, 4);
}

// Both corners are divided by 8 and both resulting blocks are included: 16 to 40 becomes blocks 2
// to 5, a width of 4. The inverted 40 to 16 gives 5 to 2, which QRect's normalizing turns into 3
// to 4, a width of 2.
TEST_F(AreaEditorTest, TheAreaIsDrawnFromTheBlockOfItsFirstCornerToTheBlockOfItsSecond) {
    const struct {
        TRect32 area;
        QRect pixels;
    } rows[] = {
        {{0, 0, 7, 7}, QRect(0, 0, 1, 1)},
        {{0, 0, 8, 15}, QRect(0, 0, 2, 2)},
        {{16, 24, 40, 48}, QRect(2, 3, 4, 4)},
        // Inverted: the corners are put in order after the blocks are taken.
        {{40, 48, 16, 24}, QRect(3, 4, 2, 2)},
        {{8, 0, 0, 7}, QRect()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.area));
        // A null rectangle in the table means that only emptiness is checked. For {8, 0, 0, 7} the
        // columns run from 1 to 0, so the width is 0 while the height is 1, and comparing with
        // QRect() would fail.
        const QRect pixels = TAreaEditor::AreaPixels(row.area);
        if (row.pixels.isNull())
            EXPECT_TRUE(pixels.isEmpty());
        else
            EXPECT_EQ(pixels, row.pixels);
    }
}

TEST_F(AreaEditorTest, ACornerIsPickedFromTheMapThroughTheSelectionListener) {
    QTemporaryDir dir;
    TfrmRadarMapContext radarContext;
    // The radar map is measured in blocks: 512 / 8 = 64 by 256 / 8 = 32, which is also the size
    // the paint box must have.
    radarContext.Width = kCellWidth / 8;
    radarContext.Height = kCellHeight / 8;
    radarContext.ConfigDir = dir.path() + QLatin1Char('/');
    auto radar = std::make_unique<TfrmRadarMap>(radarContext);
    make(radar.get());
    EXPECT_EQ(editor->pbArea->size(), QSize(64, 32));
    // The paint box by its address, which stays comparable once the editor is gone.
    const QWidget* const area = editor->pbArea;
    const auto listed = [&] {
        const auto& dependencies = radar->RadarDependencies();
        return std::find(dependencies.begin(), dependencies.end(), area) != dependencies.end();
    };
    EXPECT_TRUE(listed());

    setAreas({kA, kB});
    select(1);
    editor->btnGrab2->click();
    // A second click while the grab is pending activates the selection again but must not add
    // another listener.
    editor->btnGrab2->click();
    EXPECT_EQ(selection.listeners.size(), 1u) << "registered once";
    EXPECT_EQ(selection.activations, 2);
    EXPECT_TRUE(editor->GrabPending());

    TMapCell cell(nullptr, nullptr, 300, 250);
    selection.Select(&cell);
    EXPECT_TRUE(selection.listeners.empty());
    EXPECT_FALSE(editor->GrabPending());
    // Both coordinates of B's second corner change, from 480, 248 to 300, 250, yet the pick counts
    // as one edit.
    EXPECT_EQ(editor->Areas(), (std::vector<TRect32>{kA, {280, 200, 300, 250}}));
    EXPECT_EQ(edits, 1);
    selection.Select(&cell);
    EXPECT_EQ(edits, 1) << "the grab is over";

    // The first corner; a grab still pending when the editor goes leaves no listener behind.
    editor->btnGrab1->click();
    TMapCell first(nullptr, nullptr, 12, 34);
    selection.Select(&first);
    EXPECT_EQ(editor->Areas()[1], (TRect32{12, 34, 300, 250}));
    editor->btnGrab1->click();
    ASSERT_EQ(selection.listeners.size(), 1u);
    // Had the listener stayed registered, the next selection would call into a destroyed editor.
    // The radar map is still alive here, so its list of dependencies can be checked too.
    editor.reset();
    EXPECT_TRUE(selection.listeners.empty());
    EXPECT_FALSE(listed());
}

} // namespace
