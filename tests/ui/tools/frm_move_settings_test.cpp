/*
 * Drives the move settings window both as a plain tool window and as the modal confirmation of a
 * move. The fixture supplies the access level and map size through hooks and the cursor through a
 * fake. Its confirm helper queues the user's action and then blocks in ShowModal, so the action
 * runs inside the modal loop and decides the result. There a direction answers mrYes, while
 * cancelling, Escape, a disconnect or a plain close gives another result. In a plain showing the
 * same click just changes the direction.
 */
#include "ui/tools/frm_move_settings.h"

#include "ui/common/modal_dialogs.h"
#include "ui/tools/fake_cursor.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

class MoveSettingsTest : public ::testing::Test {
protected:
    // The access level of the login, on a map of 6144 x 4096 cells.
    TToolWindowHooks makeHooks() {
        TToolWindowHooks made;
        // Reads the member at the time of the call, so a test can change the level after the
        // window has been built.
        made.AccessLevel = [this] { return level; };
        made.MapCellSize = [] { return QSize(6144, 4096); };
        return made;
    }

    // Shows the window as the move confirmation and runs AUser inside that showing.
    int confirm(std::function<void(TfrmMoveSettings&)> AUser) {
        // Has to be queued before ShowModal, which blocks until the showing ends. Both flags are
        // taken before AUser runs, since AUser may already close the window.
        QTimer::singleShot(0, &window, [this, AUser] {
            cancelShown = window.btnCancel->isVisible();
            modalWhileUp = window.Modal();
            AUser(window);
        });
        return window.ShowModal();
    }

    // The cursor and the level stand before the window because members are built in this order and
    // the window's hooks refer to this fixture.
    FakeCursor cursor{QPoint(300, 200)};
    TAccessLevel level = TAccessLevel::alNormal;
    TfrmMoveSettings window{makeHooks()};
    bool cancelShown = false;
    bool modalWhileUp = false;
};

// One button and the map step it stands for, as a unit offset per axis.
struct DirectionRow {
    const char* button;
    int x;
    int y;
};

std::ostream& operator<<(std::ostream& AStream, const DirectionRow& ARow) {
    return AStream << ARow.button;
}

class MoveDirectionTest : public MoveSettingsTest, public ::testing::WithParamInterface<DirectionRow> {};

TEST_P(MoveDirectionTest, TheOffsetIsTheDirectionTimesTheDistance) {
    auto* button = window.findChild<QToolButton*>(QLatin1String(GetParam().button));
    ASSERT_NE(button, nullptr);
    window.seOffset->setValue(3);
    button->click();
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(window.MoveOffsetX(), 3 * GetParam().x);
    EXPECT_EQ(window.MoveOffsetY(), 3 * GetParam().y);
    int down = 0;
    // Counts the pressed buttons of the whole group: the clicked one must have released its
    // predecessor.
    for (QToolButton* other : window.gbDirection->findChildren<QToolButton*>())
        down += other->isChecked();
    EXPECT_EQ(down, 1);
}

// The map's axes run diagonally on the screen. Straight up is therefore (-1, -1), and with a
// distance of 3 gives (-3, -3), while the corners change one axis alone.
const DirectionRow kDirections[] = {
    {"btnTopLeft", -1, 0},    {"btnTop", -1, -1},  {"btnTopRight", 0, -1},  {"btnRight", 1, -1},
    {"btnBottomRight", 1, 0}, {"btnBottom", 1, 1}, {"btnBottomLeft", 0, 1}, {"btnLeft", -1, 1},
};

INSTANTIATE_TEST_SUITE_P(Rows, MoveDirectionTest, ::testing::ValuesIn(kDirections),
                         [](const auto& AInfo) { return std::string(AInfo.param.button); });

TEST_F(MoveSettingsTest, ItStartsTowardsTheTopLeftOneCellFar) {
    EXPECT_TRUE(window.btnTopLeft->isChecked());
    EXPECT_EQ(window.MoveOffsetX(), -1);
    EXPECT_EQ(window.MoveOffsetY(), 0);
}

TEST_F(MoveSettingsTest, OnlyAnAdministratorMayMoveAcrossTheWholeMap) {
    window.show();
    // The spin box clamps to its maximum, which is 8 at the normal access level.
    window.seOffset->setValue(6144);
    EXPECT_EQ(window.seOffset->value(), 8);
    window.hide();

    // The new level counts from the next showing, hence the hide before it and the show after it.
    // The limit then equals 6144, the larger side of the map.
    level = TAccessLevel::alAdministrator;
    window.show();
    EXPECT_EQ(window.seOffset->maximum(), 6144);
    window.seOffset->setValue(6144);
    EXPECT_EQ(window.seOffset->value(), 6144);
}

TEST_F(MoveSettingsTest, ADirectionConfirmsTheMoveWithThatDirection) {
    // Left is (-1, 1), so a distance of 2 ends as (-2, 2).
    window.seOffset->setValue(2);
    EXPECT_EQ(confirm([](TfrmMoveSettings& AWindow) { QTest::mouseClick(AWindow.btnLeft, Qt::LeftButton); }),
              TfrmMoveSettings::mrYes);
    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(modalWhileUp);
    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(window.MoveOffsetX(), -2);
    EXPECT_EQ(window.MoveOffsetY(), 2);
    EXPECT_FALSE(window.Modal());
}

struct RefusalRow {
    const char* name;
    std::function<void(TfrmMoveSettings&)> user;
};

std::ostream& operator<<(std::ostream& AStream, const RefusalRow& ARow) {
    return AStream << ARow.name;
}

class MoveRefusalTest : public MoveSettingsTest, public ::testing::WithParamInterface<RefusalRow> {};

// The check is for anything but mrYes, as the ways of refusing need not share one result. The
// direction must still be the initial top left.
TEST_P(MoveRefusalTest, AnythingButADirectionRefusesTheMove) {
    EXPECT_NE(confirm(GetParam().user), TfrmMoveSettings::mrYes);
    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(window.btnTopLeft->isChecked());
}

const RefusalRow kRefusals[] = {
    {"Cancel", [](TfrmMoveSettings& AWindow) { QTest::mouseClick(AWindow.btnCancel, Qt::LeftButton); }},
    {"Escape", [](TfrmMoveSettings& AWindow) { QTest::keyClick(&AWindow, Qt::Key_Escape); }},
    {"Disconnect", [](TfrmMoveSettings&) { RejectModalDialogs(); }},
    // Neither the close timer nor a deactivation ends the confirmation; a close does.
    {"CursorAwayThenClosed",
     [](TfrmMoveSettings& AWindow) {
         // Puts the cursor far outside, then sends the two events that would hide a plain showing.
         // During the confirmation CursorOutside must nevertheless answer false, and the row
         // closes the window itself only when it is still visible and does so.
         TfrmToolWindow::SetCursorPositionSource([] { return QPoint(-500, -500); });
         QEvent change(QEvent::ActivationChange);
         QApplication::sendEvent(&AWindow, &change);
         QEvent leave(QEvent::Leave);
         QApplication::sendEvent(&AWindow, &leave);
         if (AWindow.isVisible() && !AWindow.CursorOutside())
             AWindow.close();
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, MoveRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

// In a plain showing there is no Cancel button, and neither a direction nor Escape hides the
// window.
TEST_F(MoveSettingsTest, ADirectionOutsideTheConfirmationOnlyChangesTheDirection) {
    window.show();
    EXPECT_FALSE(window.btnCancel->isVisible());
    QTest::mouseClick(window.btnBottom, Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.btnBottom->isChecked());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());

    // Shown as the confirmation from there, it comes up modal and afterwards stays as it was set.
    EXPECT_EQ(confirm([](TfrmMoveSettings& AWindow) { AWindow.btnTopRight->click(); }),
              TfrmMoveSettings::mrYes);
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(window.MoveOffsetY(), -1);
    // A plain showing after the confirmation must hide Cancel again, so nothing modal is left over
    // from it.
    window.show();
    EXPECT_FALSE(window.btnCancel->isVisible());
}

TEST_F(MoveSettingsTest, AHiddenWindowNeverClosesItself) {
    // The position alone would count as outside; being hidden is what makes the answer false.
    cursor.Position = QPoint(-500, -500);
    EXPECT_FALSE(window.CursorOutside());
}

} // namespace
