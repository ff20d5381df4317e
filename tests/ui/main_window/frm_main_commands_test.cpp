// The main window's navigation and commands: keys and scroll arrows move the view, the view
// switches, the server commands and the access listeners.
#include "ui/main_window/frm_main.h"

#include "render/overlay_ui.h"
#include "support/packet_bytes.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "world/landscape_fixture.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

// Sixteen blocks of eight cells make 128 cells a side, so 127 is the last valid coordinate; the
// CAtTheFarEdge row depends on it.
constexpr uint16_t kBlocks = 16;
constexpr TScreenBufferState kValid =
    TScreenBufferFlag::Built | TScreenBufferFlag::Sorted | TScreenBufferFlag::Filtered;

class MainWindowCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dirs.isValid());
        // The landscape's own packets are dropped by the empty callback, so sent holds just what
        // goes through the window's context.
        landscape = std::make_unique<TLandscape>(kBlocks, kBlocks, gameData(tiles), [](auto) {});
        TfrmMainContext context;
        context.Landscape = landscape.get();
        // The bytes are copied out because the packet is destroyed when this callback returns.
        context.Send = [this](std::unique_ptr<TPacket> APacket) {
            TEnhancedMemoryStream& stream = APacket->Stream();
            sent.emplace_back(reinterpret_cast<const char*>(stream.Memory()), int(stream.GetSize()));
        };
        context.CheckClose = [](QObject*) {};
        context.AccessLevel = [] { return TAccessLevel::alAdministrator; };
        context.AppDir = dirs.path();
        context.ConfigDir = dirs.path() + QStringLiteral("/cfg");
        context.RandomSeed = 1;
        window = std::make_unique<TfrmMain>(context);
        window->oglGameWindow->resize(400, 300);
    }
    void TearDown() override {
        // The window holds a plain pointer to the landscape, so it must go first.
        window.reset();
        landscape.reset();
    }

    // Moves the view, then brings its draw list up to date without a paint.
    void startAt(uint16_t AX, uint16_t AY) {
        window->SetViewPosition(AX, AY);
        window->MapView().CompletePipeline();
        ASSERT_EQ(window->ScreenBufferState(), kValid);
        // Drops the packet of the jump itself, so a test sees just what its own action sends.
        sent.clear();
    }

    // The accessor hands out a const pointer; the cast lets a test set ActiveArrow without moving
    // a mouse.
    TOverlayUI& overlay() { return *const_cast<TOverlayUI*>(window->OverlayUI()); }

    QTemporaryDir dirs;
    StaticTiles tiles{64};
    std::unique_ptr<TLandscape> landscape;
    std::unique_ptr<TfrmMain> window;
    std::vector<QByteArray> sent;
};

// For a key that does nothing, toX and toY repeat the start, because the test compares the view
// position in both cases.
struct KeyRow {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    uint16_t fromX, fromY;
    bool moves;
    uint16_t toX, toY;
};

std::ostream& operator<<(std::ostream& AStream, const KeyRow& ARow) {
    return AStream << ARow.name;
}

class MainWindowKeyTest : public MainWindowCommandsTest, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(MainWindowKeyTest, AKeyInTheMapViewScrollsByItsStep) {
    const KeyRow& row = GetParam();
    startAt(row.fromX, row.fromY);
    QTest::keyClick(window->oglGameWindow, row.key, row.modifiers);
    if (row.moves) {
        // Comparing the whole vector also proves that one key press sends one packet, not one for
        // each axis.
        EXPECT_EQ(sent, std::vector<QByteArray>{PositionPacket(row.toX, row.toY)});
        EXPECT_FALSE(window->ScreenBufferState().testFlag(TScreenBufferFlag::Built));
    } else {
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(window->ScreenBufferState(), kValid);
    }
    EXPECT_EQ(window->ViewX(), row.toX);
    EXPECT_EQ(window->ViewY(), row.toY);
}

// A step is 8 cells on the axes a key uses, and the result is held inside the map. D takes 100,
// 100 to 108, 92; C from x 125 would reach 133 and stops at 127. The 8 scrolls with the keypad
// modifier but not from the top row, and the Shift, Ctrl and Alt rows do nothing.
const KeyRow kKeys[] = {
    {"UpAtTheCornerStillSends", Qt::Key_Up, Qt::NoModifier, 0, 0, true, 0, 0},
    {"DFrom100", Qt::Key_D, Qt::NoModifier, 100, 100, true, 108, 92},
    {"CAtTheFarEdge", Qt::Key_C, Qt::NoModifier, 125, 50, true, 127, 50},
    {"Keypad8", Qt::Key_8, Qt::KeypadModifier, 50, 50, true, 42, 42},
    {"Keypad3", Qt::Key_3, Qt::KeypadModifier, 50, 50, true, 58, 50},
    {"KeypadHomeWithoutNumLock", Qt::Key_Home, Qt::KeypadModifier, 50, 50, true, 42, 50},
    {"TopRow8", Qt::Key_8, Qt::NoModifier, 50, 50, false, 50, 50},
    {"ShiftUp", Qt::Key_Up, Qt::ShiftModifier, 50, 50, false, 50, 50},
    {"CtrlW", Qt::Key_W, Qt::ControlModifier, 50, 50, false, 50, 50},
    {"AltD", Qt::Key_D, Qt::AltModifier, 50, 50, false, 50, 50},
};

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowKeyTest, ::testing::ValuesIn(kKeys),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

// Arrow 3 adds 8 to x and takes 8 from y: the start call goes from 50, 50 to 58, 42 at once, and
// the first tick goes on to 66, 34.
TEST_F(MainWindowCommandsTest, TheMovementTimerStepsOnceAtTheStartAndOncePerTick) {
    startAt(50, 50);
    overlay().ActiveArrow = 3;
    window->StartMovementTimer();
    EXPECT_TRUE(window->tmMovement->isActive());
    EXPECT_EQ(sent, std::vector<QByteArray>{PositionPacket(58, 42)});
    sent.clear();
    // The wait runs the event loop so that the timer can fire; it ends with the first packet, and
    // 5 seconds is just the ceiling.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sent.empty(); }, 5000));
    EXPECT_EQ(sent.front(), PositionPacket(66, 34));
    window->tmMovement->stop();

    sent.clear();
    // With -1 no arrow is active, so a start must neither send nor move; the view stays at 66, 34.
    overlay().ActiveArrow = -1;
    window->StartMovementTimer();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(window->ViewX(), 66);
    EXPECT_EQ(window->ViewY(), 34);
    window->tmMovement->stop();
}

// The control is the object name of either an action or a tool button, and after is matched
// against the whole state.
struct SwitchRow {
    const char* name;
    const char* control;
    // The flags the switch clears, and whether it asks for a repaint.
    TScreenBufferState after;
    bool repaint;
};

std::ostream& operator<<(std::ostream& AStream, const SwitchRow& ARow) {
    return AStream << ARow.name;
}

class MainWindowSwitchTest : public MainWindowCommandsTest,
                             public ::testing::WithParamInterface<SwitchRow> {};

// Filtered is absent, so the list keeps its build and order and just the filter pass has to run
// again.
constexpr TScreenBufferState kRebuilt = TScreenBufferFlag::Built | TScreenBufferFlag::Sorted;
constexpr TScreenBufferState kUnfiltered = kRebuilt;

TEST_P(MainWindowSwitchTest, ASwitchFlipsOnceAndRunsItsEffect) {
    const SwitchRow& row = GetParam();
    startAt(40, 40);
    auto* action = window->findChild<QAction*>(QLatin1String(row.control));
    auto* button = window->findChild<QToolButton*>(QLatin1String(row.control));
    ASSERT_TRUE(action || button) << row.control;
    const bool before = action ? action->isChecked() : button->isChecked();
    if (action)
        action->trigger();
    else
        button->click();
    EXPECT_NE(action ? action->isChecked() : button->isChecked(), before);
    EXPECT_EQ(window->ScreenBufferState(), row.after);
    EXPECT_EQ(window->RepaintNeeded(), row.repaint);
    EXPECT_TRUE(sent.empty()) << "the view did not move";
}

// WhiteBackground is the one row that keeps all three flags: it leaves the draw list valid and
// just asks for a repaint.
const SwitchRow kSwitches[] = {
    {"Terrain", "acTerrain", kRebuilt, false},
    {"Flat", "acFlat", kRebuilt, false},
    {"NoDraw", "acNoDraw", kRebuilt, false},
    {"Statics", "tbStatics", kRebuilt, false},
    {"Walkable", "acWalkable", kUnfiltered, true},
    {"FlatShowHeight", "mnuFlatShowHeight", kRebuilt, false},
    {"ShowGrid", "mnuShowGrid", kRebuilt, true},
    {"ShowLightSource", "mnuShowLightSource", kRebuilt, true},
    {"ShowAnimations", "mnuShowAnimations", kRebuilt, false},
    {"WhiteBackground", "mnuWhiteBackground", kValid, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowSwitchTest, ::testing::ValuesIn(kSwitches),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

// In Qt setChecked emits toggled but neither triggered nor clicked, so effects tied to a user's
// action stay out of a restore.
TEST_F(MainWindowCommandsTest, RestoringASwitchRunsNoneOfItsEffects) {
    startAt(40, 40);
    window->acFlat->setChecked(true);
    window->tbStatics->setChecked(false);
    window->mnuWhiteBackground->setChecked(true);
    EXPECT_EQ(window->ScreenBufferState(), kValid);
    EXPECT_FALSE(window->RepaintNeeded());
}

// The terrain is switched off first, so a grid switch that checked the terrain button again would
// show.
TEST_F(MainWindowCommandsTest, TheGridSwitchLeavesTheTerrainButtonAsTheTerrainSwitchIs) {
    window->acTerrain->trigger();
    ASSERT_FALSE(window->acTerrain->isChecked());
    window->mnuShowGrid->trigger();
    EXPECT_TRUE(window->mnuShowGrid->isChecked());
    EXPECT_FALSE(window->tbTerrain->isChecked());
}

TEST_F(MainWindowCommandsTest, FlushAndShutdownSendTheirPacketsAtOnce) {
    // Creating the window already sent position packets, which would precede the two commands.
    sent.clear();
    window->mnuFlush->trigger();
    window->mnuShutdown->trigger();
    // The explicit length 2 keeps the zero byte of the shutdown packet, which would otherwise end
    // the string.
    EXPECT_EQ(sent, (std::vector<QByteArray>{VariablePacket(0x03, QByteArray("\x01", 1)),
                                             VariablePacket(0x03, QByteArray("\x02\x00", 2))}));
}

struct Listener {
    std::vector<int> levels;
    void OnAccessChanged(TAccessLevel ALevel) { levels.push_back(int(ALevel)); }
    void Other(TAccessLevel) {}
};

// A listener is the pair of object and method. Four adds make three different pairs, so each
// object records one level; the value 1 is alViewer as an integer.
TEST_F(MainWindowCommandsTest, AListenerAddedTwiceIsKeptOnce) {
    Listener first;
    Listener second;
    window->AddAccessListener({&first, &Listener::OnAccessChanged});
    window->AddAccessListener({&first, &Listener::OnAccessChanged});
    window->AddAccessListener({&first, &Listener::Other});
    window->AddAccessListener({&second, &Listener::OnAccessChanged});
    window->NotifyAccessListeners(TAccessLevel::alViewer);
    EXPECT_EQ(first.levels, std::vector<int>{1});
    EXPECT_EQ(second.levels, std::vector<int>{1});
}

} // namespace
