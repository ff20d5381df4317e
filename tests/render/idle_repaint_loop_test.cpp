/*
 * Drives the idle repaint loop with a hand-set clock and a view made of flags, and counts the
 * repaints. The loop sees the view only through four hooks, so a test sets the flags, moves the
 * clock, calls Idle and looks at the count. The table covers single passes around the 50 ms limit,
 * a further test follows a failing paint through many passes, and the last one lets the real timer
 * run.
 */
#include "render/idle_repaint_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// The loop over a view that is only flags: a repaint makes it valid unless the paint fails.
struct FakeView {
    bool valid = true;
    bool animations = false;
    bool shown = true;
    bool paintFails = false;
    int repaints = 0;
    // Milliseconds. The start is far above zero, so a row can set the clock back without reaching
    // negative times.
    int64_t now = 1000000;

    // The hooks are given by position: valid, animations, shown, repaint. They capture this, so
    // the view must outlive the loop and stay where it is.
    TIdleRepaintLoop::THooks hooks() {
        return {[this] { return valid; }, [this] { return animations; }, [this] { return shown; },
                [this] {
                    ++repaints;
                    if (!paintFails)
                        valid = true;
                }};
    }
};

struct PacingRow {
    const char* name;
    bool valid;
    bool repaintNeeded;
    bool animations;
    bool shown;
    int64_t elapsed; // ms since the last repaint; negative: the clock went back
    int repaints;
};

// Lets a failing row be reported by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& AStream, const PacingRow& ARow) {
    return AStream << ARow.name;
}

class IdleRepaintPacingTest : public ::testing::TestWithParam<PacingRow> {};

TEST_P(IdleRepaintPacingTest, OnePassRepaintsAsTheRowSays) {
    const PacingRow& row = GetParam();
    FakeView view;
    TIdleRepaintLoop loop(view.hooks(), nullptr);
    // Setting the clock also starts the pacing: the time it reads now counts as the last draw, so
    // the row's elapsed time is added only afterwards.
    loop.SetClock([&view] { return view.now; });
    view.valid = row.valid;
    view.animations = row.animations;
    view.shown = row.shown;
    if (row.repaintNeeded)
        loop.RequestRepaint();
    view.now += row.elapsed;
    loop.Idle();
    EXPECT_EQ(view.repaints, row.repaints);
    // A repaint uses up the request, while a pass that held back keeps it for later.
    EXPECT_EQ(loop.RepaintNeeded(), row.repaintNeeded && row.repaints == 0);
    EXPECT_EQ(loop.LastDraw(), row.repaints ? view.now : view.now - row.elapsed);
}

// Pacing lets a repaint through only when more than 50 ms separate the two times, in either
// direction: 51 and -51 pass, 50 does not. An invalid view skips the wait, and a hidden one is not
// repainted even when it is stale and asked for.
const PacingRow kPacing[] = {
    {"ValidAndIdle", true, false, false, true, 10000, 0},
    {"WantedAt50ms", true, true, false, true, 50, 0},
    {"WantedAt51ms", true, true, false, true, 51, 1},
    {"WantedAfterTheClockWentBack", true, true, false, true, -51, 1},
    {"AnimationsAt51ms", true, false, true, true, 51, 1},
    {"AnimationsAt50ms", true, false, true, true, 50, 0},
    {"StaleAtOnce", false, false, false, true, 0, 1},
    {"HiddenStaleView", false, true, false, false, 1000, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, IdleRepaintPacingTest, ::testing::ValuesIn(kPacing),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST(IdleRepaintLoop, APaintThatKeepsFailingIsRetriedAtThePacingOnly) {
    FakeView view;
    view.valid = false;
    view.paintFails = true;
    TIdleRepaintLoop loop(view.hooks(), nullptr);
    loop.SetClock([&view] { return view.now; });
    loop.Idle();
    EXPECT_EQ(view.repaints, 1);
    // These passes bring the clock to exactly 50 ms after the failed paint, which is still too
    // early; the one after the loop makes it 51 and is the retry.
    for (int pass = 0; pass < 50; ++pass) {
        ++view.now;
        loop.Idle();
    }
    EXPECT_EQ(view.repaints, 1);
    ++view.now;
    loop.Idle();
    EXPECT_EQ(view.repaints, 2);
    // Once a paint succeeds, a stale view is repainted at once again.
    view.paintFails = false;
    // The third repaint comes 51 ms later and succeeds. The fourth follows with the clock standing
    // still, which shows that the failure no longer slows the loop down.
    view.now += 51;
    loop.Idle();
    view.valid = false;
    loop.Idle();
    EXPECT_EQ(view.repaints, 4);
}

TEST(IdleRepaintLoop, TheTimerRunsAPassAboutEveryMillisecond) {
    FakeView view;
    view.valid = false;
    TIdleRepaintLoop loop(view.hooks(), nullptr);
    loop.Start();
    EXPECT_TRUE(loop.Active());
    QElapsedTimer waited;
    waited.start();
    // The limit of five seconds ends the wait if the timer never fires, so the test fails instead
    // of hanging.
    while (view.repaints == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    EXPECT_EQ(view.repaints, 1);
    loop.Stop();
    EXPECT_FALSE(loop.Active());
}

} // namespace
