// The map view's paints on a real display: a frame that rebuilds its draw list is one frame.
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"

#include "support/gl_test_context.h"
#include "support/global_test_state.h"
#include "world/landscape_fixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace landscape_fixture;

class MapViewPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GLContext().Missing.isEmpty())
            GTEST_SKIP() << GLContext().Missing.toStdString();
        ASSERT_TRUE(dirs.isValid());
        landscape = std::make_unique<TLandscape>(4, 4, gameData(tiles), sent.sender());
        TfrmMainContext context;
        context.Landscape = landscape.get();
        context.AccessLevel = [] { return TAccessLevel::alNormal; };
        context.AppDir = dirs.path();
        context.ConfigDir = dirs.path() + QStringLiteral("/cfg");
        context.RandomSeed = 1;
        window = std::make_unique<TfrmMain>(context);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return frames() > 0; }, 5000));
        waitUntilNoMoreFrames();
    }
    void TearDown() override {
        window.reset();
        landscape.reset();
    }

    uint64_t frames() const { return window->MapView().FramesPainted(); }

    // Returns once no frame came for a while.
    void waitUntilNoMoreFrames() {
        uint64_t seen = 0;
        do {
            seen = frames();
            QTest::qWait(300);
        } while (frames() != seen);
    }

    // The window's own context is made, used and freed inside every test.
    const DriverAllocations driver;
    GlobalTestState globals{[](TMessageKind, const QString&, const QString&) {}};
    QTemporaryDir dirs;
    StaticTiles tiles{64};
    RecordingSender sent;
    std::unique_ptr<TLandscape> landscape;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(MapViewPaintTest, AStaleDrawListIsRebuiltInOneFrame) {
    ASSERT_TRUE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built));
    const uint64_t before = frames();
    window->MarkScreenStale();
    waitUntilNoMoreFrames();
    EXPECT_EQ(frames(), before + 1);
    EXPECT_TRUE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built));
}

TEST_F(MapViewPaintTest, StaleFiltersOutsideAPaintAskForOne) {
    const uint64_t before = frames();
    window->MarkFilterStale();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames() > before; }, 5000));
    EXPECT_TRUE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Filtered));
}

} // namespace
