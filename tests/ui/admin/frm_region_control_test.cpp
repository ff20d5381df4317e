/*
 * Plays the server against the region window: replies are built as raw payloads and pushed through
 * the admin packet routing, while requests, questions, messages and signals are recorded for
 * comparison. Small helpers assemble the wire format for both the replies and the expected
 * requests. Most tests start from the same two-region list, edit through the area editor and then
 * check what was asked, what was sent and which row is selected. Prompts are answered from values
 * set beforehand, so these have to be in place before the click or selection that opens the
 * prompt.
 */
#include "ui/admin/frm_region_control.h"

#include "net/admin_packet.h"
#include "net/packet_handlers.h"
#include "platform/message_dialog.h"
#include "support/packet_bytes.h"
#include "ui/common/modal_dialogs.h"
#include "ui/radar/area_editor.h"

#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Names end in a zero byte on the wire. It is added with an explicit length, since a "\0" literal
// would count as empty.
QByteArray z(const QByteArray& AText) {
    return AText + QByteArray(1, '\0');
}

// Low byte first: 200 becomes C8 00 and 512 becomes 00 02.
QByteArray u16(uint16_t AValue) {
    return QByteArray(1, char(AValue & 0xFF)) + char(AValue >> 8);
}

// One count byte, then eight bytes per area, so a list here can hold at most 255 areas. An empty
// list is a single zero byte.
QByteArray areas(const std::vector<TRect32>& AAreas) {
    QByteArray bytes(1, char(AAreas.size()));
    for (const TRect32& area : AAreas)
        bytes += u16(uint16_t(area.Left)) + u16(uint16_t(area.Top)) + u16(uint16_t(area.Right)) +
                 u16(uint16_t(area.Bottom));
    return bytes;
}

// The server's replies as $03 payloads: sub-id first.
QByteArray modified(const QByteArray& AName, const std::vector<TRect32>& AAreas) {
    // The 01 after the sub-id belongs to replies. Requests with the same sub-id go from 08
    // straight to the name.
    return "\x08\x01" + z(AName) + areas(AAreas);
}
QByteArray deleted(const QByteArray& AName) {
    return "\x09\x01" + z(AName);
}
// A list has no such 01 byte: a one-byte region count follows the sub-id, and then each name with
// its areas.
QByteArray listed(const std::vector<std::pair<QByteArray, std::vector<TRect32>>>& ARegions) {
    QByteArray bytes("\x0A");
    bytes += char(ARegions.size());
    for (const auto& [name, list] : ARegions)
        bytes += z(name) + areas(list);
    return bytes;
}

// These bytes are not valid UTF-8, so a window that turned the name into text and encoded it again
// would send different bytes than it received.
const QByteArray kWest("\xC7\xE0\xEF\xE0\xE4"); // "Запад" in Windows-1251
const TRect32 kWestArea{8, 16, 64, 80};
const TRect32 kPortArea{100, 100, 200, 150};

class RegionControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeAdminPacketHandlers();
        InitializePacketHandlers();
        // Each question is kept as caption and text joined by a bar. When no answer is queued the
        // result is No, so an unexpected question cannot hang the test and still shows up in the
        // list.
        previousQuestion = SetQuestionDialogHandler([this](const QString& ACaption, const QString& AText) {
            questions << ACaption + QLatin1Char('|') + AText;
            return answers.isEmpty() ? false : answers.takeFirst();
        });
        previousMessage = SetMessageDialogHandler(
            [this](TMessageKind, const QString&, const QString& AText) { messages << AText; });
        // A typed name serves one prompt. The exchange empties it, and a further prompt gets no
        // name.
        previousInput = SetInputQueryHandler([this](const QString&, const QString&, const QString&) {
            return std::exchange(typedName, std::nullopt);
        });
        TfrmRegionControlContext context;
        context.CellWidth = 512;
        context.CellHeight = 512;
        context.Send = [this](std::unique_ptr<TPacket> APacket) {
            TEnhancedMemoryStream& stream = APacket->Stream();
            sent << QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
        };
        // The window's listener is only stored; a test calls it by hand to play a change of access
        // level.
        context.AddAccessListener = [this](const TBoundMethod<TAccessLevel>& AListener) {
            accessListeners.push_back(AListener);
        };
        // Creation already sends a request and registers the listener, so the whole context has to
        // be filled in before this line.
        window = std::make_unique<TfrmRegionControl>(context);
        QObject::connect(window.get(), &TfrmRegionControl::OnRegionModified,
                         [this](const TRegionInfo& ARegion) { events << "modified " + ARegion.Name; });
        QObject::connect(window.get(), &TfrmRegionControl::OnRegionDeleted,
                         [this](const QByteArray& AName) { events << "deleted " + AName; });
        QObject::connect(window.get(), &TfrmRegionControl::OnRegionList, [this](QObject* ASender) {
            events << (ASender == window.get() ? "list" : "list?");
        });
    }
    void TearDown() override {
        // The window is destroyed before the hooks and handler tables go, the reverse of the order
        // in SetUp.
        window.reset();
        SetQuestionDialogHandler(previousQuestion);
        SetMessageDialogHandler(previousMessage);
        SetInputQueryHandler(previousInput);
        FinalizePacketHandlers();
        FinalizeAdminPacketHandlers();
    }

    // Through the administrative packet's routing, as the connection delivers it.
    void reply(const QByteArray& APayload) {
        TEnhancedMemoryStream stream;
        stream.Write(APayload.constData(), int32_t(APayload.size()));
        stream.SetPosition(0);
        OnAdminHandlerPacket(stream);
    }
    QStringList rows() const {
        QStringList names;
        for (int i = 0; i < window->vstRegions->topLevelItemCount(); ++i)
            names << window->vstRegions->topLevelItem(i)->text(0);
        return names;
    }
    // This works like a user's click: the change is handled within the call, including a question
    // about unsaved edits. An unknown name gives a null item and leaves nothing current.
    void select(const QByteArray& AName) {
        window->vstRegions->setCurrentItem(window->FindRegionNode(AName));
    }
    // Reads the selection and not the current item, because Qt tracks the two separately.
    QTreeWidgetItem* selected() const {
        const auto items = window->vstRegions->selectedItems();
        return items.isEmpty() ? nullptr : items.first();
    }
    TAreaEditor& editor() const { return window->AreaEditor(); }
    // Two listed regions: "Запад" in Windows-1251 bytes and "Порт" in UTF-8.
    void listTwo() {
        reply(listed({{kWest, {kWestArea}}, {QStringLiteral("Порт").toUtf8(), {kPortArea, kWestArea}}}));
        sent.clear();
        events.clear();
    }

    std::unique_ptr<TfrmRegionControl> window;
    QList<QByteArray> sent;
    QList<QByteArray> events;
    QStringList questions;
    QList<bool> answers;
    QStringList messages;
    std::optional<QString> typedName;
    std::vector<TBoundMethod<TAccessLevel>> accessListeners;
    TQuestionDialogHandler previousQuestion;
    TMessageDialogHandler previousMessage;
    TInputQueryHandler previousInput;
};

const QString kUnsaved =
    QStringLiteral("Unsaved changes|There are unsaved changes.\r\n\r\nDo you want to save them now?");

TEST_F(RegionControlTest, TheListIsAskedForAtCreationAndWheneverTheLevelBecomesAdministrator) {
    EXPECT_EQ(sent, QList<QByteArray>{VariablePacket(0x03, "\x0A")});
    ASSERT_EQ(accessListeners.size(), 1u);
    // None of the lower levels may cause a request, so the count stays at the one from creation.
    for (const TAccessLevel level : {TAccessLevel::alNone, TAccessLevel::alViewer, TAccessLevel::alNormal})
        accessListeners[0](level);
    EXPECT_EQ(sent.size(), 1);
    accessListeners[0](TAccessLevel::alAdministrator);
    EXPECT_EQ(sent, (QList<QByteArray>{VariablePacket(0x03, "\x0A"), VariablePacket(0x03, "\x0A")}));
    // The three sub-ids are claimed for as long as the window lives. After its destruction the
    // slots must be empty, or a late reply would call into a dead object.
    for (const uint8_t id : {0x08, 0x09, 0x0A})
        EXPECT_TRUE(AdminPacketHandlers[id]) << int(id);
    window.reset();
    for (const uint8_t id : {0x08, 0x09, 0x0A})
        EXPECT_FALSE(AdminPacketHandlers[id]) << int(id);
}

TEST_F(RegionControlTest, TheRepliesKeepTheListAndRaiseTheEvents) {
    listTwo();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Запад"), QStringLiteral("Порт")}));
    EXPECT_EQ(selected(), nullptr);

    // A change of the selected region replaces its unsaved edits without a question.
    select(kWest);
    EXPECT_EQ(editor().Areas(), std::vector<TRect32>{kWestArea});
    // Adding an area counts as an unsaved edit. The reply below overwrites it, turns Save off
    // again and keeps the row selected.
    editor().btnAddArea->click();
    EXPECT_TRUE(window->btnSave->isEnabled());
    reply(modified(kWest, {{1, 2, 3, 4}, {5, 6, 7, 8}}));
    EXPECT_EQ(editor().Areas(), (std::vector<TRect32>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
    EXPECT_FALSE(window->btnSave->isEnabled());
    EXPECT_EQ(selected(), window->FindRegionNode(kWest));

    // An unknown name adds the region; names match by bytes, so case counts.
    reply(modified("port", {}));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Запад"), QStringLiteral("Порт"), QStringLiteral("port")}));

    // Deleting the selected region empties the area list; an unknown name is still told.
    editor().btnAddArea->click();
    reply(deleted(kWest));
    reply(deleted("nobody"));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Порт"), QStringLiteral("port")}));
    EXPECT_EQ(selected(), nullptr);
    EXPECT_TRUE(editor().Areas().empty());
    EXPECT_FALSE(window->btnSave->isEnabled());

    // A new list drops a pending new region without a question.
    typedName = QStringLiteral("Новый");
    window->btnAddRegion->click();
    ASSERT_NE(window->NewRegionNode(), nullptr);
    reply(listed({{"only", {kPortArea}}}));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("only")});
    EXPECT_EQ(window->NewRegionNode(), nullptr);
    EXPECT_EQ(selected(), nullptr);
    EXPECT_FALSE(window->btnSave->isEnabled());

    // The order matters: each reply raises one event, even the deletion of a name that has no row.
    EXPECT_EQ(events, (QList<QByteArray>{"modified " + kWest, "modified port", "deleted " + kWest,
                                         "deleted nobody", "list"}));
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    EXPECT_TRUE(sent.isEmpty());
}

// Yes saves the region whose areas were edited, not the one selected since; either answer then
// shows the newly selected region as the server sent it.
TEST_F(RegionControlTest, SwitchingRegionsAsksOnceAndSavesTheEditedRegion) {
    // Both passes share one window. listTwo reloads the list, which clears the selection and the
    // first pass's edit, but the questions have to be cleared by hand.
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        listTwo();
        questions.clear();
        select(kWest);
        // The spin boxes act on the current area, so one is picked first. The edit turns 8, 16,
        // 64, 80 into 8, 16, 72, 80.
        editor().vstArea->setCurrentItem(editor().vstArea->topLevelItem(0));
        editor().seX2->setValue(72);
        answers = {yes};
        // The question comes up inside this call, so the answer has to be queued on the line
        // before.
        select(QStringLiteral("Порт").toUtf8());
        EXPECT_EQ(questions, QStringList{kUnsaved});
        const QList<QByteArray> expected =
            yes ? QList<QByteArray>{VariablePacket(0x03, "\x08" + z(kWest) + areas({{8, 16, 72, 80}}))}
                : QList<QByteArray>{};
        EXPECT_EQ(sent, expected);
        // Neither the question nor the save may pull the selection back to the edited region.
        EXPECT_EQ(selected(), window->FindRegionNode(QStringLiteral("Порт").toUtf8()));
        EXPECT_EQ(editor().Areas(), (std::vector<TRect32>{kPortArea, kWestArea}));
        EXPECT_FALSE(window->btnSave->isEnabled());
    }
}

// Declining to save an existing region's edits before adding a region asks once; the new region
// starts empty and Yes then sends it alone.
TEST_F(RegionControlTest, AddingAfterADeclinedSaveAsksOnceAndSavesTheNewRegion) {
    listTwo();
    select(kWest);
    editor().btnAddArea->click();
    answers = {false};
    typedName = QStringLiteral("Гавань");
    window->mnuAddRegion->trigger();
    EXPECT_EQ(questions, QStringList{kUnsaved});
    EXPECT_TRUE(sent.isEmpty());
    QTreeWidgetItem* added = window->NewRegionNode();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(selected(), added);
    EXPECT_TRUE(editor().Areas().empty());
    // A new region can be saved even while it has no areas.
    EXPECT_TRUE(window->btnSave->isEnabled());
    EXPECT_FALSE(window->btnDeleteRegion->isEnabled()) << "a new region cannot be deleted";
    // The declined area was never written to the row: the region still has the one area the server
    // listed.
    EXPECT_EQ(TfrmRegionControl::RegionOf(window->FindRegionNode(kWest)).Areas.Count(), 1);

    editor().btnAddArea->click();
    window->btnSave->click();
    // The area just added starts as four zeros. A typed name goes out as UTF-8, unlike the listed
    // one, which keeps its own bytes.
    EXPECT_EQ(sent, QList<QByteArray>{VariablePacket(0x03, "\x08" + z(QStringLiteral("Гавань").toUtf8()) +
                                                               areas({{0, 0, 0, 0}}))});
    // After the save the region no longer counts as new, but its row stays. That is why typing the
    // same name again is refused below.
    EXPECT_EQ(window->NewRegionNode(), nullptr);
    EXPECT_EQ(selected(), nullptr);

    // A name that is listed, byte for byte, is refused; closing with a new region declined drops it.
    typedName = QStringLiteral("Гавань");
    window->btnAddRegion->click();
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Регион не может быть добавлен. Регион с таким именем уже существует.")});
    // Shown here so that the visibility check at the end proves that Close hid it.
    window->show();
    // Differs from the saved name in its first letter's case. The bytes are different, so it is
    // accepted.
    typedName = QStringLiteral("гавань");
    window->btnAddRegion->click();
    ASSERT_NE(window->NewRegionNode(), nullptr);
    questions.clear();
    answers = {false};
    window->btnClose->click();
    EXPECT_EQ(questions, QStringList{kUnsaved});
    EXPECT_EQ(window->NewRegionNode(), nullptr);
    EXPECT_EQ(window->FindRegionNode(QStringLiteral("гавань").toUtf8()), nullptr);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(RegionControlTest, DeletingAsksAndSendsTheServersNameBytes) {
    listTwo();
    select(kWest);
    // The answers are used in order: the first click is declined and sends nothing, the second is
    // confirmed.
    answers = {false, true};
    window->btnDeleteRegion->click();
    EXPECT_TRUE(sent.isEmpty());
    window->btnDeleteRegion->click();
    EXPECT_EQ(
        questions,
        (QStringList{QStringLiteral("Удалить Регион|Вы уверены, что хотите удалить выбранные регионы?"),
                     QStringLiteral("Удалить Регион|Вы уверены, что хотите удалить выбранные регионы?")}));
    // Exactly one request for two clicks, with the name in the five bytes the list delivered.
    EXPECT_EQ(sent, QList<QByteArray>{VariablePacket(0x03, "\x09" + z(kWest))});
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(rows().size(), 2) << "the row stays until the server's reply";
}

} // namespace
