// An administrator on the test map server keeps its accounts through the account window: the list
// comes when the window opens, an account is added with a password, a level and two regions of the
// region window's list, its level is changed and it is deleted after the question; the rows and
// the messages follow the server's replies.
#include "ui/admin/frm_account_control.h"
#include "ui/admin/frm_edit_account.h"
#include "ui/main_window/frm_main.h"

#include "support/administrator_login.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kWest("\xC7\xE0\xEF\xE0\xE4"); // "Запад" as a server keeps it in Windows-1251
const QByteArray kHarbour = QStringLiteral("Гавань").toUtf8();
const QByteArray kNewcomer = QStringLiteral("новичок").toUtf8();

QByteArray z(const QByteArray& AText) {
    return AText + QByteArray(1, '\0');
}

class AccountsEndToEnd : public AdministratorLogin {
protected:
    void ServeAdministration() override {
        server.ServeRegions();
        server.ServeAccounts();
        server.Regions()[kWest] = {{8, 16, 64, 80}};
        server.Regions()[kHarbour] = {};
        server.Accounts()["admin"] = {255, {}};
        server.Accounts()["viewer"] = {1, {kWest}};
    }

    TfrmAccountControl& accounts() const { return *frontEnd.session->AccountControl(); }
    TfrmEditAccount& editor() const { return *frontEnd.session->EditAccount(); }

    QStringList rows() const {
        QStringList shown;
        for (int i = 0; i < accounts().vstAccounts->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = accounts().vstAccounts->topLevelItem(i);
            shown << row->text(1) + "|" + row->text(2);
        }
        return shown;
    }
    // The payloads of the account packets the server received, in order.
    QList<QByteArray> accountPackets() const {
        QList<QByteArray> found;
        for (const TestMapServer::Packet& packet : server.Received())
            if (packet.Id == 0x03 && packet.SubId() >= 0x05 && packet.SubId() <= 0x07)
                found << packet.Payload();
        return found;
    }
    // Clicks AAction while AUser works the modal editor, which AUser ends with OK.
    void withEditor(QAction* AAction, const std::function<void(TfrmEditAccount&)>& AUser) {
        QTimer::singleShot(0, &editor(), [&] {
            AUser(editor());
            if (editor().isVisible())
                editor().btnCancel->click();
        });
        AAction->trigger();
    }
    void check(const QString& AShown) {
        for (QListWidgetItem* item : editor().cbRegions->findItems(AShown, Qt::MatchExactly))
            item->setCheckState(Qt::Checked);
    }
};

TEST_F(AccountsEndToEnd, AnAdministratorListsAddsEditsAndDeletesAnAccount) {
    // The editor lists the region window's regions, which come at the login.
    ASSERT_TRUE(waitFor([&] { return editor().cbRegions->count() == 2; }));
    EXPECT_TRUE(accountPackets().isEmpty()) << "the list is asked for when the window opens";

    main().mnuAccountControl->trigger();
    ASSERT_TRUE(accounts().isVisible());
    ASSERT_TRUE(waitFor([&] { return rows() == QStringList{"admin|Administrator", "viewer|Viewer"}; }));

    withEditor(accounts().tbAddUser, [&](TfrmEditAccount& AEditor) {
        AEditor.edUsername->setText(QStringLiteral("новичок"));
        AEditor.edPassword->setText("secret");
        AEditor.cbAccessLevel->setCurrentIndex(1);
        check(QStringLiteral("Запад"));
        check(QStringLiteral("Гавань"));
        AEditor.btnOK->click();
    });
    ASSERT_TRUE(waitFor([&] { return rows().size() == 3; }));
    EXPECT_EQ(rows(), (QStringList{"admin|Administrator", "viewer|Viewer", "новичок|Viewer"}));
    const QList<QByteArray> both{kWest, kHarbour};
    EXPECT_EQ(TfrmAccountControl::AccountOf(accounts().FindAccountNode(kNewcomer)).Regions, both);
    EXPECT_EQ(server.Accounts()[kNewcomer], (TestMapServer::Account{1, {kWest, kHarbour}}));
    EXPECT_TRUE(editor().edPassword->text().isEmpty());

    accounts().vstAccounts->setCurrentItem(accounts().FindAccountNode(kNewcomer));
    withEditor(accounts().tbEditUser, [&](TfrmEditAccount& AEditor) {
        AEditor.cbAccessLevel->setCurrentIndex(2);
        AEditor.btnOK->click();
    });
    ASSERT_TRUE(waitFor([&] { return rows().last() == "новичок|Normal"; }));
    EXPECT_EQ(server.Accounts()[kNewcomer], (TestMapServer::Account{2, {kWest, kHarbour}}));

    accounts().tbDeleteUser->trigger();
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }));
    EXPECT_EQ(rows(), (QStringList{"admin|Administrator", "viewer|Viewer"}));
    EXPECT_EQ(server.Accounts().count(kNewcomer), 0u);

    QByteArray regions = QByteArray(1, char(2)) + z(kWest) + z(kHarbour);
    EXPECT_EQ(accountPackets(),
              (QList<QByteArray>{"\x07", "\x05" + z(kNewcomer) + z("secret") + "\x01" + regions,
                                 "\x05" + z(kNewcomer) + z("") + "\x02" + regions, "\x06" + z(kNewcomer)}));
    EXPECT_EQ(questions, QStringList{QStringLiteral("Подтверждение")});
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("Аккаунт \"новичок\" был добавлен."),
                                    QStringLiteral("Аккаунт \"новичок\" был изменен."),
                                    QStringLiteral("Аккаунт \"новичок\" был удален.")}));
}

} // namespace
