// The map view's paints on a real display: a frame that rebuilds its draw list is one frame.
#include "render/idle_repaint_loop.h"
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"

#include "support/gl_test_context.h"
#include "support/global_test_state.h"
#include "support/offline_main_context.h"
#include "world/landscape_fixture.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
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
        TfrmMainContext context = OfflineMainContext(landscape.get(), dirs.path());
        window = std::make_unique<TfrmMain>(context);
        // The display is shared with other tests: their windows move the pointer in and out,
        // and each entry and exit repaints. The frames counted here are the idle loop's alone.
        window->oglGameWindow->setAttribute(Qt::WA_TransparentForMouseEvents);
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

TEST_F(MapViewPaintTest, TheIdleLoopPacesTheRepaintsOfAValidView) {
    TIdleRepaintLoop& loop = window->IdleLoop();
    loop.Stop();
    int64_t now = 5000000;
    loop.SetClock([&now] { return now; });
    // One pass, then the frames it made: the compositor may present a repaint a little later.
    const auto framesOfAPass = [this] {
        const uint64_t before = frames();
        window->ApplicationProperties1Idle();
        waitUntilNoMoreFrames();
        return frames() - before;
    };

    now += 1000;
    EXPECT_EQ(framesOfAPass(), 0u) << "a valid, idle view is left alone";

    window->RequestRepaint();
    now = loop.LastDraw() + 50;
    EXPECT_EQ(framesOfAPass(), 0u);
    now += 1;
    EXPECT_EQ(framesOfAPass(), 1u);
    EXPECT_FALSE(window->RepaintNeeded());

    window->mnuShowAnimations->setChecked(true);
    now += 51;
    EXPECT_EQ(framesOfAPass(), 1u);
    window->mnuShowAnimations->setChecked(false);

    // A stale view does not wait.
    window->MarkScreenStale();
    EXPECT_EQ(framesOfAPass(), 1u);
    EXPECT_TRUE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built));
}

TEST_F(MapViewPaintTest, AKeyWithAMouseButtonHeldDoesNotScroll) {
    window->SetViewPosition(20, 20);
    QWindow* handle = window->windowHandle();
    const QPoint inView = window->oglGameWindow->mapTo(window.get(), QPoint(10, 10));
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, inView);
    QTest::keyClick(window->oglGameWindow, Qt::Key_Up);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, inView);
    EXPECT_EQ(window->ViewX(), 20);
    QTest::keyClick(window->oglGameWindow, Qt::Key_Up);
    EXPECT_EQ(window->ViewX(), 12);
    EXPECT_EQ(window->ViewY(), 12);
}

} // namespace
