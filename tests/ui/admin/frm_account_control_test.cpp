/*
 * Tests the account list window, its modal editor and the region window together, with server
 * replies built as bytes instead of a connection. Helper functions build reply payloads and the
 * packets expected in return. The fixture feeds payloads into the administrative packet routing,
 * and records outgoing packets in one list and message texts in another. Tests then compare the
 * visible rows, the sent bytes and the dialogs. The handler tables must be set up before the
 * windows exist and taken down after they are gone, as the windows occupy slots in them.
 */
#include "ui/admin/frm_account_control.h"

#include "net/admin_packet.h"
#include "net/packet_handlers.h"
#include "platform/message_dialog.h"
#include "support/packet_bytes.h"
#include "ui/admin/frm_edit_account.h"
#include "ui/admin/frm_region_control.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Appends the terminating zero byte that ends each string in these payloads: z("odd") is four
// bytes long.
QByteArray z(const QByteArray& AText) {
    return AText + QByteArray(1, '\0');
}

// One account record: name, level byte, region count byte, then the region names. account(kWest,
// 1, {"a"}) takes 5 + 1 + 1 + 1 + 2 = 10 bytes. The count is a single byte, so a list here must
// stay below 256 regions.
QByteArray account(const QByteArray& AName, uint8_t ALevel, const QList<QByteArray>& ARegions) {
    QByteArray bytes = z(AName) + char(ALevel) + char(ARegions.size());
    for (const QByteArray& region : ARegions)
        bytes += z(region);
    return bytes;
}
// The server's replies as $03 payloads: sub-id first.
QByteArray listed(const QList<QByteArray>& AAccounts, int ACount = -1) {
    // A negative ACount means the real number of accounts.
    const int count = ACount < 0 ? int(AAccounts.size()) : ACount;
    // The count takes two bytes, low byte first: three accounts start the payload with 07 03 00.
    QByteArray bytes = QByteArray("\x07") + char(count & 0xFF) + char(count >> 8);
    for (const QByteArray& one : AAccounts)
        bytes += one;
    return bytes;
}
// AResult selects the outcome: 1 adds a row, 2 changes one, 0 refuses the name. AAccount is a
// whole record, or just a terminated name where the test needs no more.
QByteArray modified(uint8_t AResult, const QByteArray& AAccount) {
    return QByteArray("\x05") + char(AResult) + AAccount;
}
// AResult 1 means the account was deleted, 0 that the server refused.
QByteArray deleted(uint8_t AResult, const QByteArray& AName) {
    return QByteArray("\x06") + char(AResult) + z(AName);
}
// The region window's reply for a region without areas.
QByteArray regionModified(const QByteArray& AName) {
    // The length is given because the second byte is zero; read as a C string, the literal would
    // end after \x08.
    return QByteArray("\x08\x00", 2) + z(AName) + '\0';
}
// What the client should send: $03 $05 and $03 $06, from the layout.
QByteArray modifyUser(const QByteArray& AName, const QByteArray& APassword, uint8_t ALevel,
                      const QList<QByteArray>& ARegions) {
    // An empty password still takes its terminator: modifyUser("odd", "", 3, {}) has the payload
    // 05 6F 64 64 00 00 03 00.
    QByteArray payload = "\x05" + z(AName) + z(APassword) + char(ALevel) + char(ARegions.size());
    for (const QByteArray& region : ARegions)
        payload += z(region);
    return VariablePacket(0x03, payload);
}

// These bytes are not valid UTF-8, while kPort is. With one name of each kind the tests show that
// both are displayed properly and that the original bytes, not a re-encoded text, go back to the
// server.
const QByteArray kWest("\xC7\xE0\xEF\xE0\xE4"); // "Запад" in Windows-1251
const QByteArray kPort = QStringLiteral("Порт").toUtf8();
const QByteArray kRequestList = VariablePacket(0x03, "\x07");

// Holds the three windows wired as they work together, plus what they sent and which dialogs they
// raised. Each test starts with two known regions, no accounts and an empty record of sent
// packets.
class AccountControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeAdminPacketHandlers();
        InitializePacketHandlers();
        // Replaces the real question box, which would wait for a user. The answer is read when the
        // question is asked, so a test can change it between two clicks.
        previousQuestion = SetQuestionDialogHandler([this](const QString& ACaption, const QString& AText) {
            dialogs << "?|" + ACaption + "|" + AText;
            return answer;
        });
        previousMessage = SetMessageDialogHandler(
            [this](TMessageKind AKind, const QString& ACaption, const QString& AText) {
                dialogs << QString(AKind == TMessageKind::Error ? "E|" : "I|") + ACaption + "|" + AText;
            });
        // Both windows send through this, so the packets land in one list in the order they were
        // sent. The bytes are copied because the packet is freed when the lambda returns.
        const auto send = [this](std::unique_ptr<TPacket> APacket) {
            TEnhancedMemoryStream& stream = APacket->Stream();
            sent << QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
        };
        TfrmRegionControlContext regionContext;
        regionContext.CellWidth = 64;
        regionContext.CellHeight = 64;
        regionContext.Send = send;
        // The editor needs pointers to both other windows, so it is built last; the account window
        // gets its pointer to the editor afterwards through SetEditAccount.
        regions = std::make_unique<TfrmRegionControl>(regionContext);
        TfrmAccountControlContext context;
        context.Send = send;
        window = std::make_unique<TfrmAccountControl>(context);
        editor = std::make_unique<TfrmEditAccount>(regions.get(), window.get());
        window->SetEditAccount(editor.get());
        // The region window's list: the editor lists its names.
        reply(QByteArray("\x0A\x02") + z(kWest) + '\0' + z(kPort) + '\0');
        // Drops whatever the set-up sent, so that a test sees its own packets only.
        sent.clear();
    }
    void TearDown() override {
        // The editor goes first because it was given pointers to the other two. The dialog
        // handlers capture the fixture and must be replaced before it is freed.
        editor.reset();
        window.reset();
        regions.reset();
        SetQuestionDialogHandler(previousQuestion);
        SetMessageDialogHandler(previousMessage);
        FinalizePacketHandlers();
        FinalizeAdminPacketHandlers();
    }

    // Through the administrative packet's routing, as the connection delivers it.
    static void reply(const QByteArray& APayload) {
        TEnhancedMemoryStream stream;
        stream.Write(APayload.constData(), int32_t(APayload.size()));
        // Writing leaves the position at the end; without the rewind the handler would find
        // nothing to read.
        stream.SetPosition(0);
        OnAdminHandlerPacket(stream);
    }
    // Name, level text and whether a picture shows, per row.
    QStringList rows() const {
        // Column 0 carries the picture, 1 the name and 2 the level. An account with level 3 gives
        // "odd||-": no level text and no picture.
        QStringList shown;
        for (int i = 0; i < window->vstAccounts->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = window->vstAccounts->topLevelItem(i);
            shown << row->text(1) + "|" + row->text(2) + (row->icon(0).isNull() ? "|-" : "|pic");
        }
        return shown;
    }
    // Finds the row by the server's name bytes, so kWest is passed as it is and not as its
    // displayed text.
    void select(const QByteArray& AName) {
        window->vstAccounts->setCurrentItem(window->FindAccountNode(AName));
    }
    // Runs AAction (a tool bar button) while AUser works the modal editor.
    void withEditor(QAction* AAction, const std::function<void(TfrmEditAccount&)>& AUser) {
        // The trigger does not return while the modal editor is open, so the user's part is queued
        // beforehand and runs inside the editor's own event loop. That also keeps the captured
        // references valid. If no event loop ran during the trigger, ran stays false and the check
        // reports it.
        bool ran = false;
        QTimer::singleShot(0, editor.get(), [&] {
            ran = true;
            AUser(*editor);
            // An editor left open would keep the trigger from returning. After an accepted OK it
            // is already hidden and Cancel is not pressed.
            if (editor->isVisible())
                editor->btnCancel->click();
        });
        AAction->trigger();
        EXPECT_TRUE(ran);
    }
    // Requiring exactly one match also catches a region listed twice. A failed assertion leaves
    // this helper only; the calling test goes on.
    void checkRegion(const QString& AShown, bool AChecked = true) {
        const auto items = editor->cbRegions->findItems(AShown, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << AShown.toStdString();
        items.first()->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
    }

    std::unique_ptr<TfrmRegionControl> regions;
    std::unique_ptr<TfrmAccountControl> window;
    std::unique_ptr<TfrmEditAccount> editor;
    QList<QByteArray> sent;
    QStringList dialogs;
    // False answers No, so a deletion is declined unless the test sets this.
    bool answer = false;
    TQuestionDialogHandler previousQuestion;
    TMessageDialogHandler previousMessage;
};

TEST_F(AccountControlTest, TheListFollowsTheRepliesWithTheirMessages) {
    // The steps build on each other: each expects the rows left by the one before, plus its own
    // change. An added account is appended even when its name is listed, hence the second "admin"
    // row. Replies about unlisted names and unknown results change nothing and raise no message.
    const struct {
        const char* step;
        QByteArray payload;
        QStringList rows;
        QStringList dialogs;
    } steps[] = {
        {"list",
         listed({account("admin", 255, {}), account(kWest, 1, {"a"}), account("odd", 3, {})}),
         {"admin|Administrator|pic", "Запад|Viewer|pic", "odd||-"},
         {}},
        {"added, though listed",
         modified(1, account("admin", 2, {})),
         {"admin|Administrator|pic", "Запад|Viewer|pic", "odd||-", "admin|Normal|pic"},
         {"I|Выполнено|Аккаунт \"admin\" был добавлен."}},
        {"changed",
         modified(2, account(kWest, 255, {"b", "c"})),
         {"admin|Administrator|pic", "Запад|Administrator|pic", "odd||-", "admin|Normal|pic"},
         {"I|Выполнено|Аккаунт \"Запад\" был изменен."}},
        {"changed, not listed",
         modified(2, z("ghost")),
         {"admin|Administrator|pic", "Запад|Administrator|pic", "odd||-", "admin|Normal|pic"},
         {}},
        {"refused name",
         modified(0, z("bad")),
         {"admin|Administrator|pic", "Запад|Administrator|pic", "odd||-", "admin|Normal|pic"},
         {"E|Ошибка|Не правильное имя пользователя \"bad\"."}},
        {"unknown result",
         modified(7, account("x", 2, {})),
         {"admin|Administrator|pic", "Запад|Administrator|pic", "odd||-", "admin|Normal|pic"},
         {}},
        {"deleted",
         deleted(1, "odd"),
         {"admin|Administrator|pic", "Запад|Administrator|pic", "admin|Normal|pic"},
         {"I|Выполнено|Аккаунт \"odd\" был удален."}},
        {"deleted, not listed",
         deleted(1, "ghost"),
         {"admin|Administrator|pic", "Запад|Administrator|pic", "admin|Normal|pic"},
         {}},
        {"not deleted",
         deleted(0, "admin"),
         {"admin|Administrator|pic", "Запад|Administrator|pic", "admin|Normal|pic"},
         {"E|Ошибка|Аккаунт \"admin\" не может быть удален. Возможно ваш список устарел или вы "
          "пытаетесь удалить самого себя."}},
        {"new list", listed({account("solo", 0, {})}), {"solo|None|pic"}, {}},
        {"empty list", listed({}), {}, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        // Only the messages start afresh with each step; the rows carry over.
        dialogs.clear();
        reply(step.payload);
        EXPECT_EQ(rows(), step.rows);
        EXPECT_EQ(dialogs, step.dialogs);
    }
    // Replies update the window without making it ask the server for anything.
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(AccountControlTest, ShowingAsksForTheListAndTheSlotsAreFreeAfterTheWindow) {
    window->show();
    EXPECT_EQ(sent, QList<QByteArray>{kRequestList});
    window->tbRefresh->trigger();
    EXPECT_EQ(sent, (QList<QByteArray>{kRequestList, kRequestList}));
    window->close();
    EXPECT_FALSE(window->isVisible());

    // Closing merely hides the window, so its three reply slots must still be filled.
    for (const uint8_t id : {0x05, 0x06, 0x07})
        EXPECT_TRUE(AdminPacketHandlers[id]) << int(id);
    // The editor holds a pointer to the window and has to go before it. Destroying the window is
    // what empties the slots.
    editor.reset();
    window.reset();
    for (const uint8_t id : {0x05, 0x06, 0x07})
        EXPECT_FALSE(AdminPacketHandlers[id]) << int(id);
    // A second window must be able to take the freed slots. It gets no Send function, as it only
    // receives a reply here.
    window = std::make_unique<TfrmAccountControl>(TfrmAccountControlContext{});
    reply(listed({account("next", 2, {})}));
    EXPECT_EQ(rows(), QStringList{"next|Normal|pic"});
}

TEST_F(AccountControlTest, TheEditorIsPreparedForAddingAndForChanging) {
    // "порт" differs from the region window's "Порт" in letter case and must still match it;
    // "gone" matches no region.
    reply(listed({account(kWest, 1, {"порт", "gone"}), account("plain", 2, {})}));
    // Adding: an editable name, the hint hidden, "Normal", nothing checked.
    withEditor(window->tbAddUser, [&](TfrmEditAccount& AEditor) {
        // Leaves the regions page in front and cancels, so that the next opening proves the editor
        // returns to the general page.
        AEditor.PageControl1->setCurrentWidget(AEditor.tsRegions);
        EXPECT_EQ(AEditor.PageControl1->currentWidget(), AEditor.tsRegions);
    });
    withEditor(window->tbAddUser, [&](TfrmEditAccount& AEditor) {
        EXPECT_EQ(AEditor.PageControl1->currentWidget(), AEditor.tsGeneral);
        EXPECT_TRUE(AEditor.edUsername->text().isEmpty());
        EXPECT_FALSE(AEditor.edUsername->isReadOnly());
        EXPECT_TRUE(AEditor.lblPasswordHint->isHidden());
        EXPECT_EQ(AEditor.cbAccessLevel->currentText(), "Normal");
        EXPECT_TRUE(AEditor.CheckedRegions().isEmpty());
        EXPECT_EQ(AEditor.edPassword->echoMode(), QLineEdit::Password);
        AEditor.edUsername->setText(QStringLiteral("новый"));
        AEditor.edPassword->setText("pw");
        checkRegion(QStringLiteral("Запад"));
        AEditor.btnOK->click();
    });
    // The typed name goes out as UTF-8, "Normal" as level 2, and the region in its own
    // Windows-1251 bytes.
    EXPECT_EQ(sent, QList<QByteArray>{modifyUser(QStringLiteral("новый").toUtf8(), "pw", 2, {kWest})});
    EXPECT_TRUE(editor->edPassword->text().isEmpty()) << "the password is not kept";

    // Changing: the row's name read-only, the hint shown, the row's level and regions; the row's
    // own name bytes go out, and an unlisted region ("gone") is dropped.
    sent.clear();
    select(kWest);
    withEditor(window->tbEditUser, [&](TfrmEditAccount& AEditor) {
        EXPECT_EQ(AEditor.edUsername->text(), QStringLiteral("Запад"));
        EXPECT_TRUE(AEditor.edUsername->isReadOnly());
        EXPECT_FALSE(AEditor.lblPasswordHint->isHidden());
        EXPECT_TRUE(AEditor.edPassword->text().isEmpty());
        EXPECT_EQ(AEditor.cbAccessLevel->currentText(), "Viewer");
        EXPECT_EQ(AEditor.CheckedRegions(), QList<QByteArray>{kPort});
        // Entry 3 is "Administrator", sent as level 255.
        AEditor.cbAccessLevel->setCurrentIndex(3);
        AEditor.btnOK->click();
    });
    // The untouched password goes out as an empty string, and the region as the region window's
    // "Порт", not as the account's "порт".
    EXPECT_EQ(sent, QList<QByteArray>{modifyUser(kWest, "", 255, {kPort})});
    EXPECT_EQ(rows(), (QStringList{"Запад|Viewer|pic", "plain|Normal|pic"})) << "the reply changes the row";

    // Cancel and No send nothing; Yes sends the row's name bytes.
    sent.clear();
    // Does not press OK, so withEditor cancels; the typed password must be cleared on this path
    // too.
    withEditor(window->tbEditUser, [&](TfrmEditAccount& AEditor) { AEditor.edPassword->setText("x"); });
    EXPECT_TRUE(editor->edPassword->text().isEmpty());
    // The answer is still No here, so the question is recorded but no packet follows.
    window->tbDeleteUser->trigger();
    EXPECT_TRUE(sent.isEmpty());
    answer = true;
    window->tbDeleteUser->trigger();
    EXPECT_EQ(sent, QList<QByteArray>{VariablePacket(0x03, "\x06" + z(kWest))});
    EXPECT_EQ(dialogs, (QStringList{"?|Подтверждение|Вы действительно хотите удалить \"Запад\"?",
                                    "?|Подтверждение|Вы действительно хотите удалить \"Запад\"?"}));
    EXPECT_EQ(rows().size(), 2) << "the row stays until the reply";

    // Without a selection nothing happens.
    sent.clear();
    window->vstAccounts->clearSelection();
    // Triggered directly because no editor may open; if one did, nothing would close it and the
    // test would hang.
    window->tbEditUser->trigger();
    window->tbDeleteUser->trigger();
    EXPECT_TRUE(sent.isEmpty());
}

// A level of no entry shows none and goes back unchanged unless the user picks one; the previous
// account's level is never taken over.
TEST_F(AccountControlTest, AnUnknownLevelIsSentBackUnlessOneIsPicked) {
    reply(listed({account("admin", 255, {}), account("odd", 3, {})}));
    // Opening an account with level 255 first leaves "Administrator" in the editor, so a level
    // carried over to "odd" would show up below.
    select("admin");
    withEditor(window->tbEditUser, [](TfrmEditAccount& AEditor) { AEditor.btnOK->click(); });
    select("odd");
    withEditor(window->tbEditUser, [](TfrmEditAccount& AEditor) {
        EXPECT_EQ(AEditor.cbAccessLevel->currentIndex(), -1);
        AEditor.btnOK->click();
    });
    // "odd" is still selected, and its row still has level 3 because no reply has changed it.
    // Picking entry 1 now replaces that level.
    withEditor(window->tbEditUser, [](TfrmEditAccount& AEditor) {
        AEditor.cbAccessLevel->setCurrentIndex(1);
        AEditor.btnOK->click();
    });
    EXPECT_EQ(sent, (QList<QByteArray>{modifyUser("admin", "", 255, {}), modifyUser("odd", "", 3, {}),
                                       modifyUser("odd", "", 1, {})}));
    // The mapping both ways.
    const struct {
        uint8_t level;
        int entry;
    } levels[] = {{0, 0}, {1, 1}, {2, 2}, {255, 3}};
    // The entry number equals the level except for the last pair, 255 and 3, so neither direction
    // can be a plain cast.
    for (const auto& row : levels) {
        editor->ShowAccessLevel(static_cast<TAccessLevel>(row.level));
        EXPECT_EQ(editor->cbAccessLevel->currentIndex(), row.entry);
        editor->cbAccessLevel->setCurrentIndex(row.entry);
        EXPECT_EQ(uint8_t(editor->SelectedAccessLevel()), row.level);
    }
}

// A login sends at most 255 bytes of the name and of the password, so longer ones are refused
// with a message and the editor stays open.
TEST_F(AccountControlTest, ANameOrPasswordALoginCannotSendIsRefused) {
    // One byte over the limit and exactly at it: 256 must be refused and 255 accepted.
    const QString tooLong(256, QLatin1Char('a'));
    const QString longest(255, QLatin1Char('a'));
    withEditor(window->tbAddUser, [&](TfrmEditAccount& AEditor) {
        AEditor.edUsername->setText("new");
        AEditor.edPassword->setText(tooLong);
        AEditor.btnOK->click();
        EXPECT_TRUE(AEditor.isVisible());
        // Only 128 characters, but each takes two bytes in UTF-8: the limit counts bytes, not
        // characters.
        AEditor.edPassword->setText(QStringLiteral("я").repeated(128)); // 256 bytes
        AEditor.btnOK->click();
        EXPECT_TRUE(AEditor.isVisible());
        // With a valid password, the name is the only remaining reason for a refusal.
        AEditor.edPassword->setText("pw");
        AEditor.edUsername->setText(tooLong);
        AEditor.btnOK->click();
        EXPECT_TRUE(AEditor.isVisible());
    });
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(dialogs, (QStringList{"E|Ошибка|Пароль не может быть длиннее 255 байт.",
                                    "E|Ошибка|Пароль не может быть длиннее 255 байт.",
                                    "E|Ошибка|Имя аккаунта не может быть длиннее 255 байт."}));
    withEditor(window->tbAddUser, [&](TfrmEditAccount& AEditor) {
        AEditor.edUsername->setText(longest);
        AEditor.edPassword->setText(longest);
        AEditor.btnOK->click();
    });
    EXPECT_EQ(sent, QList<QByteArray>{modifyUser(longest.toUtf8(), longest.toUtf8(), 2, {})});
}

TEST_F(AccountControlTest, TheRegionListFollowsTheRegionWindow) {
    // Filled while the editor is open and compared after it has closed.
    QStringList shown;
    // The listed names in order, with a "+" after each checked one.
    const auto entries = [&] {
        QStringList names;
        for (int i = 0; i < editor->cbRegions->count(); ++i)
            names << editor->cbRegions->item(i)->text() +
                         (editor->cbRegions->item(i)->checkState() == Qt::Checked ? "+" : "");
        return names;
    };
    EXPECT_EQ(entries(), (QStringList{"Запад", "Порт"}));
    // Letter case aside, a name is listed once; a deletion removes it.
    reply(regionModified(QStringLiteral("ПОРТ").toUtf8()));
    reply(regionModified("Harbour"));
    reply(regionModified("Harbour"));
    EXPECT_EQ(entries(), (QStringList{"Запад", "Порт", "Harbour"}));
    // The deletion names the region in lower case and still removes "Harbour". The explicit length
    // keeps the zero byte after the sub-id.
    reply(QByteArray("\x09\x00", 2) + z("harbour"));
    EXPECT_EQ(entries(), (QStringList{"Запад", "Порт"}));
    // CheckedRegions: list order, the server's bytes.
    const QList<QByteArray> both{kWest, kPort};
    editor->ShowRegions(&both);
    EXPECT_EQ(editor->CheckedRegions(), both);
    // A null list unchecks every region.
    editor->ShowRegions(nullptr);
    EXPECT_TRUE(editor->CheckedRegions().isEmpty());

    // A new list while the editor is open keeps its checks by name; while it is hidden, none.
    const QByteArray newList =
        QByteArray("\x0A\x03") + z("Harbour") + '\0' + z(kPort) + '\0' + z(kWest) + '\0';
    withEditor(window->tbAddUser, [&](TfrmEditAccount&) {
        checkRegion(QStringLiteral("Порт"));
        // Arrives inside the editor's modal loop, so the list is rebuilt under an open editor and
        // the check on "Порт" has to survive.
        reply(newList);
        shown = entries();
    });
    EXPECT_EQ(shown, (QStringList{"Harbour", "Порт+", "Запад"}));
    const QList<QByteArray> port{kPort};
    // Checks "Порт" again, this time in the hidden editor, so the missing "+" below comes from the
    // new list.
    editor->ShowRegions(&port);
    reply(newList);
    EXPECT_EQ(entries(), (QStringList{"Harbour", "Порт", "Запад"}));
}

} // namespace
