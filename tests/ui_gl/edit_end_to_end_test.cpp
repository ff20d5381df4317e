// A login to the test map server with the real session windows, edited with the mouse: every tool
// and the wheel send their packets, the server's echo changes the map, Ctrl+Z sends the reverse
// packets and the map is back; the confirmation answers Yes and No, and a connection that ends
// while it is up sends nothing.
#include "net/dm_network.h"
#include "net/tcp_client_component.h"
#include "render/material.h"
#include "render/screen_buffer.h"
#include "ui/main_window/frm_main.h"
#include "ui/main_window/hinted_tool_button.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tools/frm_confirmation.h"
#include "ui/tools/frm_elevate_settings.h"
#include "ui/tools/frm_hue_settings.h"
#include "ui/tools/frm_move_settings.h"
#include "world/landscape.h"
#include "world/map_cell.h"
#include "world/static_item.h"
#include "world/static_item_list.h"

#include "support/game_data_writer.h"
#include "support/global_test_state.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include "flat_world_login.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// The client's packets, written from the wire layouts.
QByteArray identity(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATile, uint16_t AHue) {
    // The signed altitude goes out as its two's complement byte, so -1 is sent as 0xFF.
    return ServerPacket::U16(AX) + ServerPacket::U16(AY) + ServerPacket::U8(uint8_t(AZ)) +
           ServerPacket::U16(ATile) + ServerPacket::U16(AHue);
}
// Carries the new altitude and tile but not the old ones, so the expected undo of a terrain edit
// is this same packet with the stored values put back.
QByteArray drawMap(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATile) {
    return ServerPacket::Fixed(0x06, ServerPacket::U16(AX) + ServerPacket::U16(AY) +
                                         ServerPacket::U8(uint8_t(AZ)) + ServerPacket::U16(ATile));
}
// AIdentity holds the static's values before the packet takes effect, and AValues the ones that
// replace them; insert and delete leave AValues empty. An undo therefore has to name the static as
// the edit left it: after hue 0 became 1, the identity carries hue 1 and the value is 0.
QByteArray staticPacket(uint8_t AId, const QByteArray& AIdentity, const QByteArray& AValues = {}) {
    return ServerPacket::Fixed(AId, AIdentity + AValues);
}

// Counts the leave events that reach an object.
// Which way a dialog of the commit is answered, once it is up.
enum class TAnswer { None, Yes, No, MoveBottomRight, Disconnect };

class EditEndToEnd : public FlatWorldLogin {
protected:
    void SetUp() override {
        FlatWorldLogin::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so it has to be
        // checked here before the server and the map are used.
        if (HasFatalFailure())
            return;
        // Drops the packets of the login, so that later reads hold what the test itself caused.
        server.TakeReceived();
        initial = mapText();
        // The option windows open at the system's pointer: over the view they would cover it.
        ASSERT_TRUE(RestSystemPointerOutside());
    }

    // The client's cells and statics around the view centre.
    QStringList mapText() const {
        // Terrain is listed where it differs from tile 1 at altitude 0, so the untouched flat map
        // yields just its statics. The lists are compared in order: x outer, y inner, and a cell
        // before the statics on it. That is why "static 22,22" precedes "cell 25,21".
        QStringList text;
        // The range has to contain the cells that the cases edit, now x 20 to 25 and y 19 to 24; a
        // change outside it would go unnoticed.
        for (uint16_t x = 18; x <= 28; ++x)
            for (uint16_t y = 18; y <= 28; ++y) {
                // A cell that comes back null is skipped and so reads the same as an unchanged
                // one.
                if (const TMapCell* cell = landscape().GetMapCell(x, y);
                    cell && (cell->TileID() != 1 || cell->Z()))
                    text << QStringLiteral("cell %1,%2 %3/%4")
                                .arg(x)
                                .arg(y)
                                .arg(cell->TileID())
                                .arg(cell->Z());
                if (TStaticItemList* statics = landscape().GetStaticList(x, y))
                    for (const TStaticItem* item : *statics)
                        text << QStringLiteral("static %1,%2 %3/%4 hue %5")
                                    .arg(x)
                                    .arg(y)
                                    .arg(item->TileID())
                                    .arg(item->Z())
                                    .arg(item->Hue());
            }
        return text;
    }
    // The edit packets that the server has received since the last call, once there are ACount.
    std::vector<QByteArray> takeEdits(size_t ACount) {
        std::vector<QByteArray> edits;
        // Each poll empties the server's record, so the packets are gathered across polls. If the
        // wait runs out, the result is simply shorter and the caller's comparison fails; extra
        // edits that have arrived by then stay in it and fail it too.
        waitFor([&] {
            // The range spans the six edits used here: 0x06 draws terrain, 0x07 inserts a static,
            // 0x08 deletes, 0x09 elevates, 0x0A moves and 0x0B hues it. Packets with other ids are
            // discarded.
            for (const TestMapServer::Packet& packet : server.TakeReceived())
                if (packet.Id >= 0x06 && packet.Id <= 0x0B)
                    edits.push_back(packet.Bytes);
            return edits.size() >= ACount;
        });
        return edits;
    }
    // Answers the next modal dialog of the commit as it comes up.
    void answer(TAnswer AAnswer) {
        if (AAnswer == TAnswer::None)
            return;
        // The timer is armed before the release, because a modal dialog run from the release
        // handler would hold that call until it is answered. The main window owns the timer, so
        // one that finds no dialog is deleted with it.
        auto* timer = new QTimer(&main());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, AAnswer] {
            // With no visible dialog yet, the timer keeps running and looks again 10 ms later.
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // Stopped before acting, since a click or a closed connection may run further events
            // and another tick would then answer twice. Deletion is deferred because this is the
            // timer's own signal.
            timer->stop();
            timer->deleteLater();
            // No button is pressed in this case: the dialog is still up when the connection goes.
            if (AAnswer == TAnswer::Disconnect)
                server.CloseConnection();
            else if (auto* confirmation = qobject_cast<TfrmConfirmation*>(modal))
                (AAnswer == TAnswer::Yes ? confirmation->btnYes : confirmation->btnNo)->click();
            else if (auto* move = qobject_cast<TfrmMoveSettings*>(modal))
                move->btnBottomRight->click();
        });
        timer->start();
    }
    // The move before the press puts the pointer on the first cell, and the one before the release
    // stretches the drag to the last. Equal corners make a plain click. The answer is prepared
    // just ahead of the release, which commits the edit.
    void drag(uint16_t AFromX, uint16_t AFromY, uint16_t AToX, uint16_t AToY, TAnswer AAnswer) {
        QTest::mouseMove(window(), cellPoint(AFromX, AFromY));
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, cellPoint(AFromX, AFromY));
        QTest::mouseMove(window(), cellPoint(AToX, AToY));
        answer(AAnswer);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, cellPoint(AToX, AToY));
    }
    // AAt is in main window coordinates, while the event goes straight to the map view and needs
    // that view's local and global positions. An ADelta of 120 is one notch of a common wheel.
    void wheel(const QPoint& AAt, int ADelta) {
        QTest::mouseMove(window(), AAt);
        const QPoint local = main().oglGameWindow->mapFrom(&main(), AAt);
        QWheelEvent event(local, main().oglGameWindow->mapToGlobal(local), QPoint(), QPoint(0, ADelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(main().oglGameWindow, &event);
    }
    void undo() {
        // A window shortcut needs its window active, and a dialog or option window may have taken
        // the activation.
        main().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
        QTest::keyClick(window(), Qt::Key_Z, Qt::ControlModifier);
    }

    // The map text right after login, which each undo has to restore exactly.
    QStringList initial;
};

// One edit of a tool: what it sends, the map after the server's echo, and what undo sends.
struct ToolCase {
    const char* Name;
    // Runs inside the test, once the windows exist. An ASSERT in it leaves just the function, not
    // the test.
    std::function<void()> Edit;
    std::vector<QByteArray> Sent;
    // The full text of mapText() after the edit, in its order, including the statics that the edit
    // left alone.
    QStringList Changed;
    // For an edit of several packets these come in the opposite order to Sent.
    std::vector<QByteArray> Undo;
};

// Each case logs in afresh, so that it passes alone and in any order.
class EditEndToEndTool : public EditEndToEnd, public ::testing::WithParamInterface<size_t> {
public:
    // The suite is instantiated before a fixture exists, so the number cannot be taken from
    // cases(), which is a member. The test compares it with the real size, so a new case has to
    // raise it.
    static constexpr size_t kCases = 9;

protected:
    std::vector<ToolCase> cases();
};

std::vector<ToolCase> EditEndToEndTool::cases() {
    // The served static, still unedited: tile 0 at altitude 0 with hue 0, on cell 22,22.
    const QByteArray old = identity(22, 22, 0, 0, 0);
    return {
        {"a confirmed drag of terrain tile 2, x outer, restored from the stored cells",
         [this] {
             main().cbTerrain->setChecked(true);
             ASSERT_TRUE(main().TileBrowser().SelectTileByID(2));
             main().acDraw->trigger();
             // The corners enclose four cells, sent as 20,20, then 20,21, then 21,20, then 21,21;
             // undo begins at 21,21.
             drag(20, 20, 21, 21, TAnswer::Yes);
         },
         {drawMap(20, 20, 0, 2), drawMap(20, 21, 0, 2), drawMap(21, 20, 0, 2), drawMap(21, 21, 0, 2)},
         {"cell 20,20 2/0", "cell 20,21 2/0", "cell 21,20 2/0", "cell 21,21 2/0", "static 22,22 0/0 hue 0"},
         {drawMap(21, 21, 0, 1), drawMap(21, 20, 0, 1), drawMap(20, 21, 0, 1), drawMap(20, 20, 0, 1)}},
        {"a wheel notch over a previewed cell sends the stored tile",
         [this] {
             main().cbTerrain->setChecked(true);
             ASSERT_TRUE(main().TileBrowser().SelectTileByID(2));
             main().acDraw->trigger();
             QTest::mouseMove(window(), cellPoint(25, 21));
             // The notch has to meet a cell that already shows the preview of tile 2. The packet
             // then carries stored tile 1 and altitude 0 + 1 = 1.
             ASSERT_TRUE(waitFor([&] { return landscape().GetMapCell(25, 21)->IsGhost; }))
                 << (main().CurrentTile() ? main().CurrentTile()->X() : -1) << ","
                 << (main().CurrentTile() ? main().CurrentTile()->Y() : -1);
             wheel(cellPoint(25, 21), 120);
         },
         {drawMap(25, 21, 1, 1)},
         {"static 22,22 0/0 hue 0", "cell 25,21 1/1"},
         {drawMap(25, 21, 0, 1)}},
        {"a click with static 1 inserts it; undo deletes it",
         [this] {
             main().cbStatics->setChecked(true);
             // Statics follow terrain in the tile list from 0x4000 on, so this is static 1.
             ASSERT_TRUE(main().TileBrowser().SelectTileByID(0x4001));
             main().acDraw->trigger();
             drag(24, 19, 24, 19, TAnswer::None);
         },
         {staticPacket(0x07, identity(24, 19, 0, 1, 0))},
         {"static 22,22 0/0 hue 0", "static 24,19 1/0 hue 0"},
         {staticPacket(0x08, identity(24, 19, 0, 1, 0))}},
        {"a drag of the move tool asks with its window; terrain stays",
         [this] {
             main().acMove->trigger();
             // The area covers the static on 22,22, and the button pressed in the window moves it
             // one cell in x, to 23,22. Its undo names it at 23,22 and sends it back to 22,22.
             drag(21, 21, 23, 23, TAnswer::MoveBottomRight);
         },
         {staticPacket(0x0A, old, ServerPacket::U16(23) + ServerPacket::U16(22))},
         {"static 23,22 0/0 hue 0"},
         {staticPacket(0x0A, identity(23, 22, 0, 0, 0), ServerPacket::U16(22) + ServerPacket::U16(22))}},
        {"a click of the elevate tool raises the cell by 3",
         [this] {
             main().acElevate->trigger();
             main().ToolWindows().frmElevateSettings->rbRaise->setChecked(true);
             main().ToolWindows().frmElevateSettings->seZ->setValue(3);
             // Raising adds to the stored altitude: 0 + 3 = 3. The packet holds the result, so
             // undo sends 0.
             drag(24, 22, 24, 22, TAnswer::None);
         },
         {drawMap(24, 22, 3, 1)},
         {"static 22,22 0/0 hue 0", "cell 24,22 1/3"},
         {drawMap(24, 22, 0, 1)}},
        {"a confirmed drag of the delete tool deletes the static only",
         [this] {
             main().acDelete->trigger();
             // The area holds nine terrain cells and one static, yet a single packet is expected.
             // The changed text is empty because flat terrain is not listed.
             drag(21, 21, 23, 23, TAnswer::Yes);
         },
         {staticPacket(0x08, old)},
         {},
         {staticPacket(0x07, old)}},
        {"a confirmed drag of the hue tool gives the static hue 1",
         [this] {
             main().acHue->trigger();
             main().ToolWindows().frmHueSettings->SetSelectedHue(1);
             ASSERT_EQ(main().SelectedHue(), 1);
             drag(21, 21, 23, 23, TAnswer::Yes);
         },
         {staticPacket(0x0B, old, ServerPacket::U16(1))},
         {"static 22,22 0/0 hue 1"},
         {staticPacket(0x0B, identity(22, 22, 0, 0, 1), ServerPacket::U16(0))}},
        {"a wheel notch over terrain raises it by one",
         [this] {
             main().acSelect->trigger();
             wheel(cellPoint(23, 24), 120);
         },
         {drawMap(23, 24, 1, 1)},
         {"static 22,22 0/0 hue 0", "cell 23,24 1/1"},
         {drawMap(23, 24, 0, 1)}},
        {"a wheel notch over the static raises it, and the pointer follows",
         [this] {
             main().acSelect->trigger();
             const QPoint before = QCursor::pos();
             wheel(staticPoint(), 120);
             // One altitude step is 4 pixels on screen, and y grows downwards, so the pointer ends
             // 4 lower in y.
             EXPECT_EQ(QCursor::pos(), before - QPoint(0, 4));
         },
         {staticPacket(0x09, old, ServerPacket::U8(1))},
         {"static 22,22 0/1 hue 0"},
         {staticPacket(0x09, identity(22, 22, 1, 0, 0), ServerPacket::U8(0))}},
    };
}

TEST_P(EditEndToEndTool, SendsItsEditTheEchoChangesTheMapAndUndoSendsTheReverse) {
    const std::vector<ToolCase> all = cases();
    ASSERT_EQ(all.size(), kCases);
    const ToolCase& c = all[GetParam()];
    SCOPED_TRACE(c.Name);
    c.Edit();
    EXPECT_EQ(takeEdits(c.Sent.size()), c.Sent);
    EXPECT_TRUE(main().acUndo->isEnabled());
    EXPECT_EQ(main().tbUndo->toolTip(), main().UndoRing().Hint());
    // The map changes when the echo arrives, so undo waits for it and starts from the edited
    // state.
    ASSERT_TRUE(waitFor([&] { return mapText() == c.Changed; })) << mapText().join('\n').toStdString();
    main().acSelect->trigger();
    undo();
    EXPECT_EQ(takeEdits(c.Undo.size()), c.Undo);
    ASSERT_TRUE(waitFor([&] { return mapText() == initial; })) << mapText().join('\n').toStdString();
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

// The end of the range is excluded, giving the indices 0 to 8.
INSTANTIATE_TEST_SUITE_P(EveryTool, EditEndToEndTool, ::testing::Range(size_t(0), EditEndToEndTool::kCases));

TEST_F(EditEndToEnd, TheConfirmationRefusedSendsNothingAndLeavesUndoDisabled) {
    // A precondition: without the security question the drag would be sent unasked and the refusal
    // would not be tested.
    ASSERT_TRUE(main().mnuSecurityQuestion->isChecked());
    main().acDelete->trigger();
    drag(21, 21, 23, 23, TAnswer::No);
    EXPECT_FALSE(main().acUndo->isEnabled());
    // The number in the hint is still 1 after the refusal and becomes 2 once the second drag has
    // been sent.
    EXPECT_EQ(main().tbUndo->toolTip(), QStringLiteral("Отменить последнее действие (1)."));
    // Unchecked, a drag is sent at once; the refused one sent nothing before it.
    main().mnuSecurityQuestion->setChecked(false);
    drag(21, 21, 23, 23, TAnswer::None);
    // This gathers the edits since SetUp, so a packet from the refused drag would show up as an
    // extra element.
    EXPECT_EQ(takeEdits(1), std::vector<QByteArray>{staticPacket(0x08, identity(22, 22, 0, 0, 0))});
    EXPECT_TRUE(main().acUndo->isEnabled());
    EXPECT_EQ(main().tbUndo->toolTip(), QStringLiteral("Отменить последнее действие (2)."));
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

TEST_F(EditEndToEnd, AConnectionEndingWhileTheConfirmationIsUpSendsNothing) {
    main().acDelete->trigger();
    drag(21, 21, 23, 23, TAnswer::Disconnect);
    ASSERT_TRUE(waitFor([&] { return !frontEnd.session; }));
    // Reads the record directly, since takeEdits() would wait for packets that must not come.
    for (const TestMapServer::Packet& packet : server.Received())
        EXPECT_FALSE(packet.Id >= 0x06 && packet.Id <= 0x0B) << int(packet.Id);
}

} // namespace
