// The main window's tools without a display: switching them by action or menu item, the status
// text of the hover item, the preview that a switch removes, and the selection listeners.
#include "ui/main_window/frm_main.h"

#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "ui/tiles/random_list.h"
#include "ui/tools/frm_draw_settings.h"
#include "world/ghost_tile.h"
#include "world/landscape_fixture.h"
#include "world/virtual_tile.h"
#include "world/world_item_list.h"

#include "support/offline_main_context.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

class MainWindowToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dirs.isValid());
        // The static's place 3, 4 within block (1, 1) is cell (11, 12), where theStatic() looks it
        // up; its altitude is 12 and its hue 0x1F.
        harness.receiveBlocks(blockRecord(1, 1, flatCells(10), {BlockStatic{0x2A, 3, 4, 12, 0x1F}}));
        TfrmMainContext context = OfflineMainContext(harness.landscape.get(), dirs.path());
        window = std::make_unique<TfrmMain>(context);
        drawSettings = std::make_unique<TfrmDrawSettings>();
        // Only the draw settings are handed over, as these tests need no other tool window.
        TToolWindows tools;
        tools.frmDrawSettings = drawSettings.get();
        window->SetToolWindows(tools);
        window->MapView().CompletePipeline();
    }
    // The window holds a bare pointer to the draw settings, so it is destroyed before them.
    void TearDown() override {
        window.reset();
        drawSettings.reset();
    }

    TMapCell* cell(uint16_t AX, uint16_t AY) { return harness.landscape->GetMapCell(AX, AY); }
    // Takes the first static without a check; the cell must hold one, as SetUp provides.
    TStaticItem* theStatic() { return (*harness.landscape->GetStaticList(11, 12))[0]; }
    // "static x,y" for each ghost static, then "cell x,y" for each ghost cell.
    QStringList ghosts() {
        // The order is fixed, statics first and then cells by x and y, because the tests compare
        // whole lists.
        QStringList found;
        for (TWorldItem* item : *window->MapView().VirtualTiles())
            if (dynamic_cast<TGhostTile*>(item))
                found << QStringLiteral("static %1,%2").arg(item->X()).arg(item->Y());
        for (uint16_t x = 8; x < 16; ++x)
            for (uint16_t y = 8; y < 16; ++y)
                if (cell(x, y)->IsGhost)
                    found << QStringLiteral("cell %1,%2").arg(x).arg(y);
        return found;
    }

    // Members are destroyed in reverse, so the folder and the landscape outlast the window that
    // was given them.
    QTemporaryDir dirs;
    LandscapeHarness harness;
    std::unique_ptr<TfrmDrawSettings> drawSettings;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(MainWindowToolsTest, TheToolsMenuListsTheToolsThenTheTwoOptionWindows) {
    QStringList items;
    // Each entry becomes "object name=text" and a separator "-", so one comparison covers order,
    // names and captions.
    for (QAction* action : window->pmTools->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->objectName() + "=" + action->text());
    EXPECT_EQ(items, (QStringList{"mnuSelect=Выбор тайлов", "mnuDraw=Рисование тайлов",
                                  "mnuMove=Перемещение статики", "mnuElevate=Изменение высоты",
                                  "mnuDelete=Удаление", "mnuSetHue=Цвет статики", "-",
                                  "mnuBoundaries=Границы видимости", "mnuVirtualLayer=Виртуальный слой"}));
    EXPECT_TRUE(window->mnuSelect->isChecked());
}

// One switch: what is triggered, and the action, menu item, tool, cursor and tip expected
// afterwards.
struct SwitchRow {
    const char* name;
    // Triggered: an action or a menu item.
    const char* control;
    const char* checked;
    const char* menuItem;
    TEditTool tool;
    Qt::CursorShape cursor;
    // Whether the tip ends with the hint on choosing an area, which only the select tool lacks.
    bool areaTip;
};

class MainWindowToolSwitchTest : public MainWindowToolsTest,
                                 public ::testing::WithParamInterface<SwitchRow> {};

const SwitchRow kSwitches[] = {
    {"DrawAction", "acDraw", "acDraw", "mnuDraw", TEditTool::Draw, Qt::PointingHandCursor, true},
    {"MoveItem", "mnuMove", "acMove", "mnuMove", TEditTool::Move, Qt::PointingHandCursor, true},
    {"ElevateAction", "acElevate", "acElevate", "mnuElevate", TEditTool::Elevate, Qt::PointingHandCursor,
     true},
    {"DeleteItem", "mnuDelete", "acDelete", "mnuDelete", TEditTool::Delete, Qt::PointingHandCursor, true},
    {"HueAction", "acHue", "acHue", "mnuSetHue", TEditTool::Hue, Qt::PointingHandCursor, true},
    {"SelectItem", "mnuSelect", "acSelect", "mnuSelect", TEditTool::Select, Qt::ArrowCursor, false},
};

TEST_P(MainWindowToolSwitchTest, ASwitchChecksTheToolAndSetsTipAndCursorAndLeavesNoGhost) {
    const SwitchRow& row = GetParam();
    // A drag of the draw tool over two cells with a terrain and a static ghost each.
    drawSettings->rbRandom->setChecked(true);
    // With random tiles on, the list's only entry decides the kind of ghost: 0x4005 is a static,
    // so just ghost statics appear.
    window->RandomList().Add({0x4005});
    window->acDraw->trigger();
    // Hover, anchor, hover on another cell is the course of a drag; the anchor stays on (10, 10)
    // while the hover item moves.
    window->SetHoverTile(cell(10, 10));
    window->SetAnchorTile(cell(10, 10));
    window->SetHoverTile(cell(10, 11));
    ASSERT_EQ(ghosts(), (QStringList{"static 10,10", "static 10,11"}));
    // A new random list redraws the preview with its tiles at once.
    window->RandomList().btnClearRandomClick();
    // 0x22 is terrain, so the two ghost statics must give way to ghost cells without any move of
    // the hover item.
    window->RandomList().Add({0x22});
    ASSERT_EQ(ghosts(), (QStringList{"cell 10,10", "cell 10,11"}));
    window->SetHoverTile(cell(11, 11));
    ASSERT_EQ(ghosts(), (QStringList{"cell 10,10", "cell 10,11", "cell 11,10", "cell 11,11"}));
    // Back to the select tool and without an anchor, so that every row, the draw tool's included,
    // starts with a real switch.
    window->acSelect->trigger();
    window->SetAnchorTile(nullptr);

    window->SetHoverTile(theStatic());
    // Actions and menu items are both found by object name. A wrong name in the table gives a null
    // pointer here, not a failed check.
    window->findChild<QAction*>(row.control)->trigger();
    EXPECT_TRUE(window->findChild<QAction*>(row.checked)->isChecked());
    EXPECT_TRUE(window->findChild<QAction*>(row.menuItem)->isChecked());
    EXPECT_EQ(window->ActiveTool(), row.tool);
    EXPECT_EQ(window->oglGameWindow->cursor().shape(), row.cursor);
    EXPECT_EQ(window->lblTip->text().endsWith(QStringLiteral("чтобы выбрать область.")), row.areaTip);
    // The random list still holds 0x22 and random tiles are still on, so the draw tool turns the
    // cell under the static into a ghost. The other tools must show none.
    if (row.tool == TEditTool::Draw)
        EXPECT_EQ(ghosts(), QStringList{"cell 11,12"}) << "the new tool previews afresh";
    else
        EXPECT_EQ(ghosts(), QStringList());
    window->SetHoverTile(nullptr);
    window->SetAnchorTile(nullptr);
    EXPECT_EQ(ghosts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowToolSwitchTest, ::testing::ValuesIn(kSwitches),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(MainWindowToolsTest, TheStatusBarNamesTheHoverItem) {
    // Filled by hand, since the landscape of this test has no virtual layer tile to hover over.
    TVirtualTile layerTile;
    layerTile.SetX(9);
    layerTile.SetY(14);
    layerTile.SetZ(-5);
    const std::vector<std::pair<TWorldItem*, QString>> rows = {
        {cell(10, 11), QStringLiteral("Рельеф ID: $3, X: 10, Y: 11, Z: 10")},
        {theStatic(), QStringLiteral("Статика ID: $2A, X: 11, Y: 12, Z: 12, Цвет: $1F")},
        {&layerTile, QStringLiteral("Виртуальный слой: X: 9, Y: 14, Z: -5")},
        {nullptr, QString()},
    };
    // Tile and hue numbers are shown in hex, the rest in decimal. The null row comes last: it must
    // empty the text, and it also takes the hover away from layerTile, which ends with this test.
    for (const auto& [item, text] : rows) {
        window->SetHoverTile(item);
        EXPECT_EQ(window->lblTileInfo->text(), text);
    }
}

// Two objects with the same method show that a listener is told apart by its object too.
class Picker {
public:
    void Picked(TWorldItem* AItem) { picked.push_back(AItem); }
    std::vector<TWorldItem*> picked;
};

TEST_F(MainWindowToolsTest, ASelectionListenerIsRegisteredOnceAndRemovedAgain) {
    Picker first;
    Picker second;
    window->AddSelectionListener({&first, &Picker::Picked});
    window->AddSelectionListener({&second, &Picker::Picked});
    // The first listener again: it is neither added twice nor moved behind the second.
    window->AddSelectionListener({&first, &Picker::Picked});
    ASSERT_EQ(window->SelectionListeners(), (std::vector<TfrmMain::TSelectionListener>{
                                                {&first, &Picker::Picked}, {&second, &Picker::Picked}}));
    // One removal is enough although the listener was added twice, as only one registration
    // exists.
    window->RemoveSelectionListener({&first, &Picker::Picked});
    EXPECT_EQ(window->SelectionListeners(), std::vector<TfrmMain::TSelectionListener>{
                                                TfrmMain::TSelectionListener(&second, &Picker::Picked)});
}

} // namespace
