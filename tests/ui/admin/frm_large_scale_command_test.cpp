/*
 * Drives the large-scale command dialog through its own controls and compares the results with
 * exact bytes, values or pixels. The fixture gives the dialog a context whose Send copies each
 * packet into a list, plus a fake selection source for tiles picked on the map. Tests add areas
 * through the embedded editor, tick action rows and click Execute, then look at the captured
 * bytes, the messages and whether the dialog is still open. Packet handlers and the message hook
 * are global, so they are set before the dialog exists and restored after it is gone.
 */
#include "ui/admin/frm_large_scale_command.h"

#include "net/packet_handlers.h"
#include "platform/message_dialog.h"
#include "render/tile_id_list_model.h"
#include "render/tile_id_mime.h"
#include "support/fake_selection_source.h"
#include "support/inflate_packet.h"
#include "ui/common/paint_box.h"
#include "ui/radar/area_editor.h"
#include "ui/tiles/tile_list_view.h"
#include "world/map_cell.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kCells = 512; // 64 blocks a side

class LargeScaleCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializePacketHandlers();
        previousMessage = SetMessageDialogHandler(
            [this](TMessageKind, const QString&, const QString& AText) { messages << AText; });
        TfrmLargeScaleCommandContext context;
        context.Selection = &selection;
        context.CellWidth = kCells;
        context.CellHeight = kCells;
        // The packet is owned by this call and freed when it returns, so its bytes are copied out
        // of the stream rather than kept by pointer.
        context.Send = [this](std::unique_ptr<TPacket> APacket) {
            TEnhancedMemoryStream& stream = APacket->Stream();
            sent.push_back(QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize()));
        };
        dialog = std::make_unique<TfrmLargeScaleCommand>(context);
        source.SetTileModel(new TTileIdListModel(nullptr, &source));
    }
    void TearDown() override {
        // The dialog goes first, while the hook, the packet handlers and the members its callbacks
        // write to still exist.
        dialog.reset();
        SetMessageDialogHandler(previousMessage);
        FinalizePacketHandlers();
    }

    TAreaEditor& editor() const { return dialog->AreaEditor(); }
    // AIndex runs from 0 to 4. Beyond that FindActionNode returns null and this helper would
    // dereference it.
    void check(int AIndex, bool AChecked = true) {
        dialog->FindActionNode(AIndex)->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
    }
    // The new area becomes the one the spin boxes edit, so the button has to come before the
    // values. Corners are entered as given, without sorting, which lets a test pass them the wrong
    // way round.
    void addArea(const TRect32& AArea) {
        editor().btnAddAreaClick();
        editor().seX1->setValue(AArea.Left);
        editor().seY1->setValue(AArea.Top);
        editor().seX2->setValue(AArea.Right);
        editor().seY2->setValue(AArea.Bottom);
    }
    // What a drag of these list ids from another tile list carries.
    std::unique_ptr<QMimeData> dragOf(const std::vector<int32_t>& AIds) {
        auto data = std::make_unique<QMimeData>();
        data->setData(QLatin1String(kTileIdMimeType), EncodeTileIds(AIds));
        return data;
    }
    std::vector<int32_t> ids(TTileListView* AList) const { return AList->TileModel()->Ids(); }

    // Declared ahead of the dialog and therefore destroyed after it: the dialog holds this address
    // and removes a pending listener from it on destruction.
    FakeSelectionSource selection;
    TTileListView source;
    std::unique_ptr<TfrmLargeScaleCommand> dialog;
    std::vector<QByteArray> sent;
    QStringList messages;
    TMessageDialogHandler previousMessage;
};

TEST_F(LargeScaleCommandTest, TheActionRowsSelectTheirPages) {
    ASSERT_EQ(dialog->vstActions->topLevelItemCount(), 6);
    EXPECT_EQ(dialog->nbActions->currentWidget(), dialog->pgArea);
    // The raw role is read because checkState() reports Unchecked both for an empty box and for a
    // row that has no box.
    EXPECT_FALSE(dialog->vstActions->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());
    const QWidget* pages[] = {dialog->pgCopyMove, dialog->pgModifyAltitude, dialog->pgDrawTerrain,
                              dialog->pgDeleteStatics, dialog->pgInsertStatics};
    // The index skips the area row, so 0 is copy/move and 4 is inserting statics. Index 5 would be
    // a seventh row and yields null.
    for (int index = 0; index < 5; ++index) {
        QTreeWidgetItem* node = dialog->FindActionNode(index);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->checkState(0), Qt::Unchecked);
        dialog->vstActions->setCurrentItem(node);
        EXPECT_EQ(dialog->nbActions->currentWidget(), pages[index]) << index;
    }
    EXPECT_EQ(dialog->FindActionNode(5), nullptr);
}

// The rows build on each other: one dialog serves all three, so each expected packet also holds
// whatever the earlier rows left checked or entered.
TEST_F(LargeScaleCommandTest, TheControlsGoIntoThePacketAndItsWrapper) {
    struct Row {
        const char* name;
        std::function<void(TfrmLargeScaleCommand&)> set;
        const char* hex;
    };
    // Every payload starts with 0e, a four-byte length counting the whole packet (16 hex is 22),
    // the number of areas and the area's corners as 16-bit words. Then come the five actions in
    // index order, each a 00 when off or a 01 followed by its fields. Multi-byte numbers are
    // little-endian.
    const Row rows[] = {
        {"altitude range",
         [](TfrmLargeScaleCommand& d) {
             // Entered high end first. The packet carries fd 05, that is -3 and then 5, so the
             // range is sorted on the way out.
             d.seTerrainAltitude1->setValue(5);
             d.seTerrainAltitude2->setValue(-3);
         },
         "0e 16 00 00 00 01 0a 00 14 00 1e 00 28 00 00 01 01 fd 05 00 00 00"},
        {"move by a negative offset, relative altitude, statics on top",
         [this](TfrmLargeScaleCommand& d) {
             check(0);
             check(4);
             d.SetCMAction(1);
             d.seCMOffsetX->setValue(-1);
             // -517 becomes -512, the negative map width, sent as 00 fe ff ff.
             d.seCMOffsetY->setValue(-kCells - 5); // clamped
             d.cbCMEraseTarget->setChecked(true);
             d.rbRelativeAltitudeChange->setChecked(true);
             d.seRelativeAltitude->setValue(-7);
             // The insert list is still empty here, giving a count of 00 00. The 64 after it is
             // the untouched probability of 100, and 02 is this placement choice.
             d.rbPlaceStaticsOnTop->setChecked(true);
         },
         "0e 23 00 00 00 01 0a 00 14 00 1e 00 28 00 01 01 ff ff ff ff 00 fe ff ff 01 01 02 f9 00 00 01 00 00 "
         "64 02"},
        {"terrain and statics lists, statics at an altitude",
         [this](TfrmLargeScaleCommand& d) {
             // Action 4 is not unchecked, so the insert block stays in this packet from the row
             // before.
             check(0, false);
             check(1, false);
             check(2);
             check(3);
             // Repeated ids are kept: the count is 02 00 and 03 00 follows twice.
             d.vdtTerrainTiles->TileModel()->SetIds({3, 3});
             d.vdtDeleteStaticsTiles->TileModel()->SetIds({0xC000});
             // Again high end first; ec 14 is -20 and then 20.
             d.seDeleteStaticsZ1->setValue(20);
             d.seDeleteStaticsZ2->setValue(-20);
             // Static ids travel with their 0x4000 offset, so 0x4005 appears as 05 40.
             d.vdtInsertStaticsTiles->TileModel()->SetIds({0x4005});
             d.seStaticsProbability->setValue(30);
             d.rbPlaceStaticsOnZ->setChecked(true);
             d.seInsertStaticsZ->setValue(150); // clamped to 100
         },
         "0e 26 00 00 00 01 0a 00 14 00 1e 00 28 00 00 00 01 02 00 03 00 03 00 01 01 00 00 c0 ec 14 01 01 00 "
         "05 40 1e 03 64"},
    };
    // Left and Right, and Top and Bottom, are swapped on purpose. The packets still hold 10, 20,
    // 30, 40.
    addArea({30, 40, 10, 20});
    check(1);
    for (const Row& row : rows) {
        row.set(*dialog);
        sent.clear();
        // A successful Execute hides the dialog, so it is shown again for each row; otherwise the
        // visibility check below would pass without proving anything.
        dialog->show();
        dialog->btnExecute->click();
        ASSERT_EQ(sent.size(), 1u) << row.name;
        EXPECT_EQ(sent[0][0], '\x01') << row.name;
        // The wrapper's id and four-byte length take five bytes, and the compressed part follows.
        // A failed inflate turns into an empty string and fails the comparison with the row's
        // name.
        EXPECT_EQ(InflateCompressedPayload(sent[0].mid(5)).value_or("").toHex(' ').toStdString(), row.hex)
            << row.name;
        EXPECT_FALSE(dialog->isVisible()) << row.name;
    }
}

TEST_F(LargeScaleCommandTest, NoAreaOrAnOverlongListSendsNothingAndStaysOpen) {
    // An action is checked, so the missing area alone is what holds the packet back, and it does
    // so without a message.
    check(3);
    dialog->show();
    dialog->btnExecute->click();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(messages.isEmpty());

    addArea({1, 1, 2, 2});
    // 0x10000 entries is 65536, one more than a 16-bit count can hold, hence the 65535 in the
    // message.
    dialog->vdtDeleteStaticsTiles->TileModel()->SetIds(std::vector<int32_t>(0x10000, 0x4001));
    dialog->btnExecute->click();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("65535"))) << messages[0].toStdString();

    // An empty list is no obstacle: with the area and the action unchanged, the same click now
    // sends and closes.
    dialog->btnClearDStaticsTiles->click();
    dialog->btnExecute->click();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LargeScaleCommandTest, DropsTakeOnlyTheTilesThatFitTheList) {
    // Ids on both sides of each limit. Terrain takes 3 and 0x3FFF; the statics lists take 0x4001
    // and 0xC000, with order and the duplicate preserved. 0x10005 and 0x14001 must be dropped
    // whole: cut to 16 bits they would pass as 5 and 0x4001.
    const std::vector<int32_t> dragged{3, 0x4001, 0x10005, 0x3FFF, 0xC000, 0x4001, -1, 0x14001};
    struct Row {
        TTileListView* list;
        std::vector<int32_t> taken;
    };
    const Row rows[] = {
        {dialog->vdtTerrainTiles, {3, 0x3FFF}},
        {dialog->vdtDeleteStaticsTiles, {0x4001, 0xC000, 0x4001}},
        {dialog->vdtInsertStaticsTiles, {0x4001, 0xC000, 0x4001}},
    };
    const auto data = dragOf(dragged);
    for (const Row& row : rows) {
        EXPECT_TRUE(TfrmLargeScaleCommand::AcceptsDrag(*row.list, &source, *data));
        dialog->DropTiles(*row.list, *data);
        EXPECT_EQ(ids(row.list), row.taken) << row.list->objectName().toStdString();
        // Onto itself, from a widget that is no tile list, or without the tile format: refused.
        EXPECT_FALSE(TfrmLargeScaleCommand::AcceptsDrag(*row.list, row.list, *data));
        QWidget plain;
        EXPECT_FALSE(TfrmLargeScaleCommand::AcceptsDrag(*row.list, &plain, *data));
        EXPECT_FALSE(TfrmLargeScaleCommand::AcceptsDrag(*row.list, nullptr, *data));
        QMimeData text;
        text.setText(QStringLiteral("3"));
        EXPECT_FALSE(TfrmLargeScaleCommand::AcceptsDrag(*row.list, &source, text));
    }
    // A row of one dialog list drags into another, widened to the shared format.
    dialog->vdtDeleteStaticsTiles->selectionModel()->select(
        dialog->vdtDeleteStaticsTiles->TileModel()->index(1, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const std::unique_ptr<QMimeData> row(dialog->vdtDeleteStaticsTiles->TileModel()->mimeData(
        dialog->vdtDeleteStaticsTiles->selectionModel()->selectedIndexes()));
    EXPECT_TRUE(TfrmLargeScaleCommand::AcceptsDrag(*dialog->vdtInsertStaticsTiles,
                                                   dialog->vdtDeleteStaticsTiles, *row));
    // A drop appends to what is there, so 0xC000 ends up fourth, behind the three ids from the
    // loop.
    dialog->DropTiles(*dialog->vdtInsertStaticsTiles, *row);
    EXPECT_EQ(ids(dialog->vdtInsertStaticsTiles), (std::vector<int32_t>{0x4001, 0xC000, 0x4001, 0xC000}));

    // Row 1 is still selected from the drag, so 0xC000 goes and both copies of 0x4001 stay.
    dialog->btnDeleteDStaticsTiles->click();
    EXPECT_EQ(ids(dialog->vdtDeleteStaticsTiles), (std::vector<int32_t>{0x4001, 0x4001}));
    dialog->btnClearIStaticsTiles->click();
    EXPECT_TRUE(ids(dialog->vdtInsertStaticsTiles).empty());
}

TEST_F(LargeScaleCommandTest, TheOffsetPutsTheChosenCornerOnThePickedTile) {
    struct Row {
        QAction* corner;
        int x;
        int y;
    };
    // The offset is the picked tile minus the chosen corner of the sorted area. With corners (10,
    // 20) and (30, 40) and a pick at (100, 200), top left gives 90 and 180, bottom right 70 and
    // 160.
    const Row rows[] = {
        {dialog->mnuSelectTopLeft, 90, 180},
        {dialog->mnuSelectTopRight, 70, 180},
        {dialog->mnuSelectBottomLeft, 90, 160},
        {dialog->mnuSelectBottomRight, 70, 160},
    };
    EXPECT_FALSE(dialog->btnGrabOffset->isEnabled());
    addArea({30, 40, 10, 20});
    EXPECT_TRUE(dialog->btnGrabOffset->isEnabled());
    TMapCell picked(nullptr, nullptr, 100, 200);
    for (const Row& row : rows) {
        row.corner->trigger();
        // A second trigger while a grab is pending must not add a second listener, though it does
        // activate the selection again: four rows times two gives the eight activations counted
        // below.
        row.corner->trigger();
        EXPECT_EQ(selection.listeners.size(), 1u);
        EXPECT_TRUE(dialog->GrabPending());
        selection.Select(&picked);
        EXPECT_EQ(dialog->seCMOffsetX->value(), row.x) << row.corner->objectName().toStdString();
        EXPECT_EQ(dialog->seCMOffsetY->value(), row.y) << row.corner->objectName().toStdString();
        EXPECT_TRUE(selection.listeners.empty());
        EXPECT_FALSE(dialog->GrabPending());
    }
    EXPECT_EQ(selection.activations, 8);
    // A far tile is clamped to the offset's range; the area itself is left as it was.
    TMapCell far(nullptr, nullptr, 0, 0);
    // X1 is now 512 but X2 is still 10, so the left edge is 10 and the offset 0 - 10. Once both
    // are 512 it becomes -512.
    editor().seX1->setValue(kCells);
    dialog->mnuSelectTopLeft->trigger();
    selection.Select(&far);
    EXPECT_EQ(dialog->seCMOffsetX->value(), -10);
    editor().seX2->setValue(kCells);
    editor().seX1->setValue(kCells);
    dialog->mnuSelectTopLeft->trigger();
    selection.Select(&far);
    EXPECT_EQ(dialog->seCMOffsetX->value(), -kCells);
    // Sorting is done on a copy: Top stays 40 and Bottom 20, just as they were entered.
    EXPECT_EQ(editor().Areas(), (std::vector<TRect32>{{kCells, 40, kCells, 20}}));

    // A grab still pending leaves with the dialog.
    dialog->mnuSelectBottomRight->trigger();
    ASSERT_EQ(selection.listeners.size(), 1u);
    dialog.reset();
    EXPECT_TRUE(selection.listeners.empty());
}

TEST_F(LargeScaleCommandTest, TargetRectanglesShowWhileCopyMoveIsChecked) {
    addArea({16, 16, 31, 31}); // pixels 2 to 3, selected: a solid pen two pixels wide
    dialog->seCMOffsetX->setValue(80);
    dialog->seCMOffsetY->setValue(-9); // (16 - 9) / 8 truncates to 0
    // One pixel covers eight cells. Horizontally 96 / 8 is 12 and 111 / 8 is 13; the lower edge is
    // (31 - 9) / 8, which is 2.
    EXPECT_EQ(TfrmLargeScaleCommand::TargetPixels({16, 16, 31, 31}, 80, -9),
              QRect(QPoint(12, 0), QPoint(13, 2)));
    // Renders the paint box into an image of its own size, so pixels can be read without a window
    // on screen. Black is filled in first because a new QImage is uninitialized.
    const auto paint = [&] {
        TPaintBox* box = editor().pbArea;
        QImage image(box->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        box->render(&image);
        return image;
    };
    const QColor blue(0, 0, 0xFF);
    // The offset is already set at this point, so the blue pixel depends on the check box alone.
    EXPECT_NE(paint().pixelColor(12, 0), blue);
    check(0);
    const QImage shown = paint();
    EXPECT_EQ(shown.pixelColor(12, 0), blue);
    // The source area keeps its red outline next to the blue target.
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(0xFF, 0, 0));
    check(0, false);
    EXPECT_NE(paint().pixelColor(12, 0), blue);
}

} // namespace
