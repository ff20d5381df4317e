/*
 * Checks when the base tool window appears, stays and hides. A showing places it at the cursor and
 * starts a one-second timer, which hides it if the cursor has not come in by then. Once the cursor
 * has been inside, a leave or a deactivation hides it, provided the cursor is really outside at
 * that moment. The tests steer this through a fake cursor position and events sent straight to the
 * window. Modal showings are covered as well, with Escape ending those but not a plain one.
 */
#include "ui/tools/frm_tool_window.h"

#include "ui/tools/fake_cursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// With the placement offset of 8 pixels on both axes, a showing here puts the window at (292,
// 192).
constexpr QPoint kShownAt{300, 200};
constexpr int kWidth = 120;
constexpr int kHeight = 80;

class ToolWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window.resize(kWidth, kHeight); }

    // Shown at the cursor: its client area starts 8 pixels up and left of it.
    void showAtCursor() {
        // The position must be set before show, because the window reads it while being placed.
        cursor.Position = kShownAt;
        window.show();
        ASSERT_TRUE(window.isVisible());
    }
    // Maps client coordinates to the screen, so it is meaningful only after the window has been
    // placed. Values beyond the size or below zero give points outside it.
    QPoint inside(int AX, int AY) const { return window.mapToGlobal(QPoint(AX, AY)); }
    void sendLeave() {
        // sendEvent delivers at once, so a test can check the window right after the call.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&window, &leave);
    }
    void sendDeactivation() {
        QEvent change(QEvent::ActivationChange);
        QApplication::sendEvent(&window, &change);
    }

    FakeCursor cursor;
    TfrmToolWindow window;
};

TEST_F(ToolWindowTest, ItIsAToolWindowOnTopWithoutCaptionButtons) {
    const Qt::WindowFlags flags = window.windowFlags();
    // The window type is a value of several bits, so it is masked out and compared whole instead
    // of being tested as a single flag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ToolWindow"));
    EXPECT_EQ(window.tmClose->objectName(), QStringLiteral("tmClose"));
    EXPECT_EQ(window.tmClose->interval(), 1000);
    EXPECT_FALSE(window.tmClose->isActive());
    EXPECT_TRUE(window.isHidden());
}

TEST_F(ToolWindowTest, AShowingPlacesItAtTheCursorAndStartsTheCloseTimer) {
    showAtCursor();
    EXPECT_EQ(window.pos(), kShownAt - QPoint(8, 8));
    EXPECT_TRUE(window.tmClose->isActive());
}

TEST_F(ToolWindowTest, ACursorThatNeverComesInHidesItAfterASecond) {
    showAtCursor();
    // 30 pixels past the right edge. The wait of up to 3000 ms leaves room for a late tick of the
    // 1000 ms timer.
    cursor.Position = inside(kWidth + 30, 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isHidden(); }, 3000));
    EXPECT_FALSE(window.tmClose->isActive());
}

TEST_F(ToolWindowTest, ACursorInsideInTimeKeepsItUntilItLeaves) {
    showAtCursor();
    cursor.Position = inside(10, 10);
    // The tick that finds the cursor inside stops the timer without hiding the window. From then
    // on it takes a leave to hide it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.tmClose->isActive(); }, 3000));
    EXPECT_TRUE(window.isVisible());
    sendLeave();
    EXPECT_TRUE(window.isVisible()) << "a leave with the cursor still inside";
    cursor.Position = inside(-5, 10);
    sendLeave();
    EXPECT_TRUE(window.isHidden());
}

TEST_F(ToolWindowTest, DeactivationClosesItOnlyWithTheCursorOutside) {
    showAtCursor();
    cursor.Position = inside(kWidth / 2, kHeight / 2);
    sendDeactivation();
    EXPECT_TRUE(window.isVisible());
    // Row 81 of a window 80 high, so the cursor is below it and the same event now hides it.
    cursor.Position = inside(kWidth / 2, kHeight + 1);
    sendDeactivation();
    EXPECT_TRUE(window.isHidden());
}

TEST_F(ToolWindowTest, ClosingHidesItAndSaysSo) {
    // Becomes null if closing were to delete the window, which the fixture holds by value.
    QPointer<TfrmToolWindow> alive(&window);
    int closes = 0;
    QObject::connect(&window, &TfrmToolWindow::closed, [&] { ++closes; });
    showAtCursor();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(alive);
    EXPECT_EQ(closes, 1);
    // Shown again it is the same window, placed at the cursor anew.
    cursor.Position = QPoint(500, 400);
    window.show();
    EXPECT_EQ(window.pos(), QPoint(492, 392));
}

TEST_F(ToolWindowTest, EscapeLeavesAWindowThatIsNotModalUp) {
    showAtCursor();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ToolWindowTest, AModalShowingIsFlaggedWhileItRunsAndEscapeEndsIt) {
    cursor.Position = kShownAt;
    bool modalWhileUp = false;
    QPoint placedAt;
    // Queued ahead of ShowModal, which blocks. The values are noted before Escape, because that
    // ends the showing they describe.
    QTimer::singleShot(0, &window, [&] {
        modalWhileUp = window.Modal() && window.isModal() && window.isVisible();
        placedAt = window.pos();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    // The window is already up without being modal, so ShowModal must also be able to take over a
    // visible window.
    showAtCursor();
    EXPECT_EQ(window.ShowModal(), int(QDialog::Rejected));
    EXPECT_TRUE(modalWhileUp);
    EXPECT_EQ(placedAt, kShownAt - QPoint(8, 8));
    EXPECT_FALSE(window.Modal());
    EXPECT_TRUE(window.isHidden());
}

struct EdgeRow {
    const char* name;
    int x;
    int y;
    bool outside;
};

std::ostream& operator<<(std::ostream& AStream, const EdgeRow& ARow) {
    return AStream << ARow.name;
}

class ToolWindowEdgeTest : public ToolWindowTest, public ::testing::WithParamInterface<EdgeRow> {};

// The window covers 0 to 119 across and 0 to 79 down. Position 119 is the last one inside and 120
// already counts as outside.
TEST_P(ToolWindowEdgeTest, TheRightAndBottomEdgesLieOutside) {
    showAtCursor();
    cursor.Position = inside(GetParam().x, GetParam().y);
    EXPECT_EQ(window.CursorOutside(), GetParam().outside);
}

const EdgeRow kEdges[] = {
    {"TopLeftCorner", 0, 0, false},
    {"Middle", kWidth / 2, kHeight / 2, false},
    {"LastPixel", kWidth - 1, kHeight - 1, false},
    {"RightEdge", kWidth, 0, true},
    {"BottomEdge", 0, kHeight, true},
    {"LeftOfIt", -1, 0, true},
    {"AboveIt", 0, -1, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, ToolWindowEdgeTest, ::testing::ValuesIn(kEdges),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

} // namespace
