// The server's client messages in the main window: the clients list, the chat and access-level
// changes, fed as $0C payloads.
#include "ui/chat/client_messages.h"

#include "platform/enhanced_memory_stream.h"
#include "platform/message_dialog.h"
#include "support/packet_bytes.h"
#include "ui/main_window/frm_main.h"
#include "world/landscape_fixture.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

// Everything with an outside effect (dialogs, packets, disconnecting and the two access listeners)
// writes into one events list, so a test can compare the order between them and not just the fact
// that they happened.
class ClientMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dirs.isValid());
        previousDialogs = SetMessageDialogHandler(
            [this](TMessageKind AKind, const QString& ACaption, const QString& AText) {
                // Caption and text are filled in by one call, so a percent sign inside the caption
                // is not taken for a placeholder.
                events << QStringLiteral("dialog %1 %2: %3").arg(int(AKind)).arg(ACaption, AText);
            });
        // Eight blocks a side is 64 cells, which keeps the cell (60, 60) used below on the map.
        landscape = std::make_unique<TLandscape>(8, 8, gameData(tiles), [](auto) {});
        TfrmMainContext context;
        context.Landscape = landscape.get();
        context.Send = [this](std::unique_ptr<TPacket> APacket) {
            TEnhancedMemoryStream& stream = APacket->Stream();
            const QByteArray bytes(reinterpret_cast<const char*>(stream.Memory()), int(stream.GetSize()));
            sent.push_back(bytes);
            events << QStringLiteral("send %1").arg(QString::fromLatin1(bytes.toHex()));
        };
        context.Disconnect = [this] { events << QStringLiteral("disconnect"); };
        context.CheckClose = [](QObject*) {};
        context.Username = QStringLiteral("alice");
        // The level lives in the fixture. The window reads and stores it through these two
        // functions, so a test can see what was written.
        context.AccessLevel = [this] { return level; };
        context.SetAccessLevel = [this](TAccessLevel ALevel) { level = ALevel; };
        context.AppDir = dirs.path();
        context.ConfigDir = dirs.path() + QStringLiteral("/cfg");
        context.RandomSeed = 1;
        window = std::make_unique<TfrmMain>(context);
        window->AddAccessListener({this, &ClientMessagesTest::OnFirstListener});
        window->AddAccessListener({this, &ClientMessagesTest::OnSecondListener});
        // Forgets what the window sent while it was being built. The events list is not cleared
        // here; a test that compares it clears it first.
        sent.clear();
    }
    void TearDown() override {
        // The window holds a plain pointer to the landscape, so it has to be destroyed first.
        window.reset();
        landscape.reset();
        SetMessageDialogHandler(previousDialogs);
    }

    void OnFirstListener(TAccessLevel ALevel) { events << QStringLiteral("first %1").arg(int(ALevel)); }
    void OnSecondListener(TAccessLevel ALevel) { events << QStringLiteral("second %1").arg(int(ALevel)); }

    // The payload starts at the sub-id, without the packet's id and length. The stream is rewound
    // because writing leaves it at the end.
    void receive(const QByteArray& APayload) {
        TEnhancedMemoryStream stream;
        stream.Write(APayload.constData(), int32_t(APayload.size()));
        stream.SetPosition(0);
        window->OnClientHandlingPacket(stream);
    }

    QStringList clients() const {
        QStringList names;
        for (int row = 0; row < window->lbClients->count(); ++row)
            names << window->lbClients->item(row)->text();
        return names;
    }
    // Column 1 holds the sender and column 2 the text.
    QStringList chatLines() const {
        QStringList lines;
        for (int row = 0; row < window->vstChat->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* line = window->vstChat->topLevelItem(row);
            lines << line->text(1) + QStringLiteral(": ") + line->text(2);
        }
        return lines;
    }

    QTemporaryDir dirs;
    StaticTiles tiles{64};
    std::unique_ptr<TLandscape> landscape;
    std::unique_ptr<TfrmMain> window;
    std::vector<QByteArray> sent;
    QStringList events;
    TAccessLevel level = TAccessLevel::alNormal;
    TMessageDialogHandler previousDialogs;
};

// Also keeps the sub-id literals apart from the names: written as one literal, "\x03carol" would
// read the c and a as further hex digits.
QByteArray str(const char* AText) {
    return QByteArray(AText) + '\0';
}

struct ListRow {
    const char* name;
    QByteArray payload;
    QStringList clients;
    QStringList chat;
};

// Lets the test framework print a row by its name when a case fails.
std::ostream& operator<<(std::ostream& AStream, const ListRow& ARow) {
    return AStream << ARow.name;
}

class ClientListTest : public ClientMessagesTest, public ::testing::WithParamInterface<ListRow> {};

TEST_P(ClientListTest, TheListAndTheSystemLinesFollowTheMessage) {
    // Sent out of order on purpose: the expected lists are sorted. A full list adds no chat line,
    // so the chat is still empty when the row's message arrives.
    receive("\x03" + str("carol") + str("bob"));
    receive(GetParam().payload);
    EXPECT_EQ(clients(), GetParam().clients);
    EXPECT_EQ(chatLines(), GetParam().chat);
}

// Sub-id 01 adds a name, 02 removes one and 03 replaces the list. The user's own name, alice,
// changes the list without a system line. For others the line appears whether or not the list
// changes: a second bob is listed twice, and zed is reported as gone although he was not listed.
const ListRow kListRows[] = {
    {"AnotherConnects",
     "\x01" + str("dave"),
     {"bob", "carol", "dave"},
     {"System: Пользователь \"dave\" зашол."}},
    {"OwnNameConnects", "\x01" + str("alice"), {"alice", "bob", "carol"}, {}},
    {"ADuplicateIsListed",
     "\x01" + str("bob"),
     {"bob", "bob", "carol"},
     {"System: Пользователь \"bob\" зашол."}},
    {"AnotherLeaves", "\x02" + str("bob"), {"carol"}, {"System: Пользователь \"bob\" отключился."}},
    {"OwnNameLeaves", "\x02" + str("alice"), {"bob", "carol"}, {}},
    {"AnUnlistedNameLeaves",
     "\x02" + str("zed"),
     {"bob", "carol"},
     {"System: Пользователь \"zed\" отключился."}},
    {"ANewList", "\x03" + str("alice") + str("eve"), {"alice", "eve"}, {}},
    {"AnEmptyList", QByteArray("\x03", 1), {}, {}},
};

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rows, ClientListTest, ::testing::ValuesIn(kListRows),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(ClientMessagesTest, AChatMessageIsALineAndMarksTheHiddenChat) {
    receive("\x05" + str("bob") + str("<b>hi</b>"));
    // Markup from another user is kept as plain characters.
    EXPECT_EQ(chatLines(), QStringList{QStringLiteral("bob: <b>hi</b>")});
    EXPECT_FALSE(window->vstChat->topLevelItem(0)->font(2).italic());
    EXPECT_TRUE(window->ClientMessages().AttentionMarked());
    EXPECT_TRUE(window->lblChatHeaderCaption->font().bold());
    EXPECT_EQ(window->lblChatHeaderCaption->palette().color(QPalette::WindowText), QColor(Qt::red));

    // Opening the chat clears the mark; a line for the open chat sets none.
    QTest::mouseClick(window->lblChatHeaderCaption, Qt::LeftButton);
    // isHidden() tells whether the panel itself was hidden. Unlike isVisible(), it does not depend
    // on the main window being on screen.
    EXPECT_FALSE(window->pnlChat->isHidden());
    EXPECT_FALSE(window->spChat->isHidden());
    EXPECT_FALSE(window->ClientMessages().AttentionMarked());
    EXPECT_FALSE(window->lblChatHeaderCaption->font().bold());
    receive("\x05" + str("System") + str("notice"));
    EXPECT_FALSE(window->ClientMessages().AttentionMarked());
    // Lines from System are set apart by italic text and a bold sender.
    EXPECT_TRUE(window->vstChat->topLevelItem(1)->font(2).italic());
    EXPECT_TRUE(window->vstChat->topLevelItem(1)->font(1).bold());
    QTest::mouseClick(window->lblChatHeaderCaption, Qt::LeftButton);
    EXPECT_TRUE(window->pnlChat->isHidden());
}

TEST_F(ClientMessagesTest, ThirtyOneLinesKeepTheLastThirty) {
    for (int n = 1; n <= 31; ++n)
        window->ClientMessages().AddChatLine(QStringLiteral("bob"), QString::number(n));
    ASSERT_EQ(window->vstChat->topLevelItemCount(), 30);
    EXPECT_EQ(window->vstChat->topLevelItem(0)->text(2), QStringLiteral("2"));
    EXPECT_EQ(window->vstChat->topLevelItem(29)->text(2), QStringLiteral("31"));
}

TEST_F(ClientMessagesTest, EnterSendsTheLineAndEmptiesIt) {
    // With an empty line Enter sends nothing.
    QTest::keyClick(window->edChat, Qt::Key_Return);
    EXPECT_TRUE(sent.empty());
    window->edChat->setText(QStringLiteral("hi"));
    QTest::keyClick(window->edChat, Qt::Key_Return);
    // The length field, 09, counts all nine bytes. The size is passed explicitly because the
    // packet contains zeros.
    EXPECT_EQ(sent, std::vector<QByteArray>{QByteArray("\x0C\x09\x00\x00\x00\x05hi\x00", 9)});
    EXPECT_TRUE(window->edChat->text().isEmpty());
    EXPECT_TRUE(chatLines().isEmpty()) << "the server sends the line back";
}

TEST_F(ClientMessagesTest, GoingToAClientAsksTheServerAndItsAnswerMovesTheView) {
    receive("\x03" + str("bob"));
    window->mnuGoToClient->trigger();
    EXPECT_TRUE(sent.empty()) << "nothing selected";
    window->lbClients->setCurrentRow(0);
    window->mnuGoToClient->trigger();
    EXPECT_EQ(sent, std::vector<QByteArray>{VariablePacket(0x0C, "\x06" + str("bob"))});
    sent.clear();
    // Two little-endian words: 14 00 is 20 and 1E 00 is 30. Moving the view reports the new
    // position back to the server, which is the one packet expected here.
    receive(QByteArray("\x04\x14\x00\x1E\x00", 5));
    EXPECT_EQ(window->ViewX(), 20);
    EXPECT_EQ(window->ViewY(), 30);
    EXPECT_EQ(sent, std::vector<QByteArray>{PositionPacket(20, 30)});
}

struct AccessRow {
    const char* name;
    uint8_t level;
    QStringList events;
    const char* caption;
};

std::ostream& operator<<(std::ostream& AStream, const AccessRow& ARow) {
    return AStream << ARow.name;
}

class AccessMessageTest : public ClientMessagesTest, public ::testing::WithParamInterface<AccessRow> {};

TEST_P(AccessMessageTest, TheLevelIsStoredToldAndListenedTo) {
    const AccessRow& row = GetParam();
    // The cell must be writable beforehand, or the refusal after the message would prove nothing.
    ASSERT_TRUE(landscape->CanWrite(60, 60));
    events.clear();
    // One write area: (0, 0) to (7, 7).
    receive(QByteArray(1, char(0x07)) + QByteArray(1, char(row.level)) +
            QByteArray("\x01\x00\x00\x00\x00\x00\x07\x00\x07\x00", 10));
    EXPECT_EQ(events, row.events);
    EXPECT_EQ(int(level), int(row.level));
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(row.caption));
    EXPECT_TRUE(window->RepaintNeeded());
    // (7, 7) is the area's far corner, so the corners belong to the area.
    EXPECT_TRUE(landscape->CanWrite(7, 7));
    EXPECT_FALSE(landscape->CanWrite(60, 60));
}

// Listeners are told last and in reverse order of registration, even when the level is unchanged.
// The dialog comes before them and appears only on a change. Level 0 also disconnects, ahead of
// the listeners, and the title keeps Normal. Level 3 has no name, so both text and title show an
// empty one, yet the value is stored.
const AccessRow kAccessRows[] = {
    {"SameLevel", 2, {"second 2", "first 2"}, "UO Vellmar+  [alice (Normal)]"},
    {"Viewer",
     1,
     {"dialog 1 Изменён уровень доступа: Ваш уровень был изменён на Viewer.", "second 1", "first 1"},
     "UO Vellmar+  [alice (Viewer)]"},
    {"Blocked",
     0,
     {"dialog 1 Изменён уровень доступа: Ваш аккаунт был заблокирован.", "disconnect", "second 0", "first 0"},
     "UO Vellmar+  [alice (Normal)]"},
    {"Unknown3",
     3,
     {"dialog 1 Изменён уровень доступа: Ваш уровень был изменён на .", "second 3", "first 3"},
     "UO Vellmar+  [alice ()]"},
};

INSTANTIATE_TEST_SUITE_P(Rows, AccessMessageTest, ::testing::ValuesIn(kAccessRows),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

} // namespace
