/*
 * Shows the server's user accounts in a tree and lets an administrator add, edit and delete them.
 * The click handlers never change the rows themselves: they send a request through the context's
 * Send, and the three packet handlers registered by FormCreate update the tree when an answer
 * arrives. Adding and editing share one editor dialog, which SetEditAccount must supply first.
 * Account names stay in the server's raw bytes, which serve as the key for finding rows, and are
 * converted only for display.
 */
#include "ui/admin/frm_account_control.h"

#include "net/admin_packet_handler_registration.h"
#include "net/packet_string.h"
#include "platform/cp1251.h"
#include "platform/enhanced_memory_stream.h"
#include "platform/message_dialog.h"
#include "ui/admin/frm_edit_account.h"
#include "ui/common/modal_dialogs.h"
#include "ui/common/row_list.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// A row of the account list: it owns its account and shows it.
class TAccountNode : public QTreeWidgetItem {
public:
    explicit TAccountNode(TUserAccount AAccount) : Account(std::move(AAccount)) { Show(); }

    // Copies the account into the item's icon and texts, so it must run again after each change to
    // Account; OnModifyUserPacket does this for an edited row.
    void Show() {
        setIcon(0, LevelIcon(Account.AccessLevel));
        setText(1, ServerNameToDisplay(Account.Name));
        setText(2, GetAccessLevelString(Account.AccessLevel));
    }

    // Holds more than the row displays: the regions are needed to fill the editor, and the name's
    // bytes to find the row again.
    TUserAccount Account;

private:
    // The pictures of the four levels; any other level has none.
    static QIcon LevelIcon(TAccessLevel ALevel) {
        QStyle* style = QApplication::style();
        switch (ALevel) {
        case TAccessLevel::alNone:
            return style->standardIcon(QStyle::SP_DialogCancelButton);
        case TAccessLevel::alViewer:
            return style->standardIcon(QStyle::SP_FileDialogContentsView);
        case TAccessLevel::alNormal:
            return style->standardIcon(QStyle::SP_FileDialogDetailedView);
        case TAccessLevel::alAdministrator:
            return style->standardIcon(QStyle::SP_ComputerIcon);
        }
        return {};
    }
};

// The cast is unchecked. It holds because AppendAccount puts only TAccountNode items into the
// tree, so a row of another type must not be added.
TAccountNode* accountNode(QTreeWidgetItem* AItem) {
    return static_cast<TAccountNode*>(AItem);
}

// The tool bar owns the returned action. The object name is read as Latin-1, so AName has to stay
// within that set.
QAction* makeButton(QToolBar* ABar, const char* AName, const QString& ACaption, const QString& AHint,
                    QStyle::StandardPixmap APicture) {
    QAction* action = ABar->addAction(ABar->style()->standardIcon(APicture), ACaption);
    action->setObjectName(QLatin1String(AName));
    action->setToolTip(AHint);
    return action;
}

// AFormat needs a %1 for the name. With a single substitution, a name that itself contains "%1" is
// inserted as it stands.
QString quoted(const QString& AFormat, const QByteArray& AName) {
    return AFormat.arg(ServerNameToDisplay(AName));
}

const QString kDone = QStringLiteral("Выполнено");
const QString kError = QStringLiteral("Ошибка");

} // namespace

TfrmAccountControl::TfrmAccountControl(const TfrmAccountControlContext& AContext)
    : TOwnedWindow(AContext.Owner, AContext.SetOwnerWindow), FContext(AContext) {
    setObjectName(QStringLiteral("frmAccountControl"));
    setWindowTitle(QStringLiteral("Account Management"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(360, 320);

    tbMain = new QToolBar(this);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbRefresh = makeButton(tbMain, "tbRefresh", QStringLiteral("Обновить"), QStringLiteral("Обновить список"),
                           QStyle::SP_BrowserReload);
    tbSeparator1 = tbMain->addSeparator();
    tbSeparator1->setObjectName(QStringLiteral("tbSeparator1"));
    tbAddUser = makeButton(tbMain, "tbAddUser", QStringLiteral("Добавить"),
                           QStringLiteral("Добавить пользователя"), QStyle::SP_FileDialogNewFolder);
    tbEditUser = makeButton(tbMain, "tbEditUser", QStringLiteral("Редактировать"),
                            QStringLiteral("Редактировать пользователя"), QStyle::SP_FileDialogDetailedView);
    tbDeleteUser = makeButton(tbMain, "tbDeleteUser", QStringLiteral("Удалить"),
                              QStringLiteral("Удалить пользователя"), QStyle::SP_TrashIcon);

    vstAccounts = new QTreeWidget(this);
    vstAccounts->setObjectName(QStringLiteral("vstAccounts"));
    // The column order is the one TAccountNode::Show writes: icon, name, access level.
    vstAccounts->setColumnCount(3);
    vstAccounts->setHeaderLabels(
        {QString(), QStringLiteral("Имя пользователя"), QStringLiteral("Права доступа")});
    vstAccounts->header()->setSectionsMovable(true);
    // Keeps the last column at its own width. The three widths below add up to 30 + 200 + 100 =
    // 330, which fits the initial window width of 360.
    vstAccounts->header()->setStretchLastSection(false);
    vstAccounts->setColumnWidth(0, 30);
    vstAccounts->setColumnWidth(1, 200);
    vstAccounts->setColumnWidth(2, 100);
    UseAsRowList(*vstAccounts);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbMain);
    layout->addWidget(vstAccounts, 1);

    connect(tbRefresh, &QAction::triggered, this, [this] { tbRefreshClick(); });
    connect(tbAddUser, &QAction::triggered, this, [this] { tbAddUserClick(); });
    connect(tbEditUser, &QAction::triggered, this, [this] { tbEditUserClick(); });
    connect(tbDeleteUser, &QAction::triggered, this, [this] { tbDeleteUserClick(); });
    // vstAccountsDblClick
    connect(vstAccounts, &QTreeWidget::itemDoubleClicked, this, [this] { tbEditUserClick(); });

    // Comes last because the handlers registered there work on vstAccounts, which has to exist
    // before a packet can reach them.
    FormCreate();
}

// The callbacks capture this, so the registrations are kept in a member and must not outlive the
// window.
void TfrmAccountControl::FormCreate() {
    FAdminPacketHandlers.push_back(std::make_unique<TAdminPacketHandlerRegistration>(
        TUserPacketID::Modify, [this](TEnhancedMemoryStream& ABuffer) { OnModifyUserPacket(ABuffer); }));
    FAdminPacketHandlers.push_back(std::make_unique<TAdminPacketHandlerRegistration>(
        TUserPacketID::Delete, [this](TEnhancedMemoryStream& ABuffer) { OnDeleteUserPacket(ABuffer); }));
    FAdminPacketHandlers.push_back(std::make_unique<TAdminPacketHandlerRegistration>(
        TUserPacketID::List, [this](TEnhancedMemoryStream& ABuffer) { OnListUsersPacket(ABuffer); }));
}

TfrmAccountControl::~TfrmAccountControl() {
    // The destructor body runs before members and child widgets are destroyed, so the
    // registrations go while everything their callbacks use still exists.
    FAdminPacketHandlers.clear();
}

// While no editor is set, the add and edit commands return without doing anything.
void TfrmAccountControl::SetEditAccount(TfrmEditAccount* AEditAccount) {
    frmEditAccount = AEditAccount;
}

// Each showing asks for a fresh list. Rows from an earlier showing stay visible until
// OnListUsersPacket replaces them.
void TfrmAccountControl::FormShow() {
    TOwnedWindow::FormShow();
    Send(std::make_unique<TRequestUserListPacket>());
}

// Takes over the packet. Without a Send function in the context, the packet is destroyed and the
// request is dropped silently.
void TfrmAccountControl::Send(std::unique_ptr<TPacket> APacket) {
    if (FContext.Send)
        FContext.Send(std::move(APacket));
}

void TfrmAccountControl::tbRefreshClick() {
    Send(std::make_unique<TRequestUserListPacket>());
}

// Returns null when no row is selected, which both callers check.
QTreeWidgetItem* TfrmAccountControl::SelectedAccount() const {
    const QList<QTreeWidgetItem*> selected = vstAccounts->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// The reference points into the row and ends with it, so a caller that opens a dialog has to copy
// what it needs first.
const TUserAccount& TfrmAccountControl::AccountOf(QTreeWidgetItem* ANode) {
    return accountNode(ANode)->Account;
}

// Compares exact bytes, so names that differ only in case are different accounts. With duplicate
// names the first row wins; null means the name is not listed.
QTreeWidgetItem* TfrmAccountControl::FindAccountNode(const QByteArray& AName) const {
    for (int i = 0; i < vstAccounts->topLevelItemCount(); ++i)
        if (AccountOf(vstAccounts->topLevelItem(i)).Name == AName)
            return vstAccounts->topLevelItem(i);
    return nullptr;
}

// The tree takes ownership of the new row; clearing the tree or deleting the item frees it.
QTreeWidgetItem* TfrmAccountControl::AppendAccount(const TUserAccount& AAccount) {
    auto* node = new TAccountNode(AAccount);
    vstAccounts->addTopLevelItem(node);
    return node;
}

void TfrmAccountControl::tbAddUserClick() {
    if (!frmEditAccount)
        return;
    // The editor is reused between runs, so every field is set here, or the values of the account
    // edited last would show.
    TfrmEditAccount& editor = *frmEditAccount;
    editor.edUsername->clear();
    editor.SetUsernameEditable(true);
    editor.edPassword->clear();
    editor.lblPasswordHint->hide();
    editor.ShowAccessLevel(TAccessLevel::alNormal);
    editor.ShowRegions(nullptr);
    RunEditor(nullptr);
}

// Serves the button and the double click alike, and takes the selected row in both cases.
void TfrmAccountControl::tbEditUserClick() {
    QTreeWidgetItem* node = SelectedAccount();
    if (!node || !frmEditAccount)
        return;
    // A copy: the row may go while the editor is open.
    const TUserAccount account = AccountOf(node);
    TfrmEditAccount& editor = *frmEditAccount;
    editor.edUsername->setText(ServerNameToDisplay(account.Name));
    editor.SetUsernameEditable(false);
    editor.edPassword->clear();
    editor.lblPasswordHint->show();
    editor.ShowAccessLevel(account.AccessLevel);
    editor.ShowRegions(&account.Regions);
    // Passes a pointer into the local copy, which lives until RunEditor returns.
    RunEditor(&account.Name);
}

// Expects the editor to exist and its fields to be filled. AName is null for a new account, whose
// name is then read from the field; otherwise it names the account being changed.
void TfrmAccountControl::RunEditor(const QByteArray* AName) {
    // The modal loop handles events, so the editor may be destroyed while it runs. The guarded
    // pointer then turns null and the method leaves before touching it.
    const QPointer<TfrmEditAccount> editor = frmEditAccount;
    const bool accepted = ExecModal(*editor) == QDialog::Accepted;
    if (!editor)
        return;
    if (accepted) {
        // The row's own bytes: a name that is not UTF-8 would change on its way through the field.
        const QByteArray name = AName ? *AName : editor->edUsername->text().toUtf8();
        QByteArray password = editor->edPassword->text().toUtf8();
        Send(std::make_unique<TModifyUserPacket>(name, password, editor->SelectedAccessLevel(),
                                                 editor->CheckedRegions()));
        password.fill('\0');
    }
    // Done after cancelling too, because the editor object lives on with its fields.
    editor->edPassword->clear();
}

void TfrmAccountControl::tbDeleteUserClick() {
    QTreeWidgetItem* node = SelectedAccount();
    if (!node)
        return;
    // Copied before the question, since the row may be gone by the time it is answered. The row
    // itself stays until the server confirms the deletion.
    const QByteArray name = AccountOf(node).Name;
    if (AskYesNo(QStringLiteral("Подтверждение"),
                 quoted(QStringLiteral("Вы действительно хотите удалить \"%1\"?"), name)))
        Send(std::make_unique<TDeleteUserPacket>(name));
}

// The stream is read in order: a result byte, the name, and for results 1 and 2 the account
// details. Result 0 refuses the name, 1 reports a new account, 2 a changed one.
void TfrmAccountControl::OnModifyUserPacket(TEnhancedMemoryStream& ABuffer) {
    const uint8_t result = ABuffer.ReadByte();
    TUserAccount account;
    account.Name = ReadPacketString(ABuffer);
    switch (result) {
    case 0:
        ShowMessageDialog(TMessageKind::Error, kError,
                          quoted(QStringLiteral("Не правильное имя пользователя \"%1\"."), account.Name));
        break;
    case 1:
        // Appended even when the name is listed: the server said it is new.
        ReadUserAccountDetails(ABuffer, account);
        AppendAccount(account);
        ShowMessageDialog(TMessageKind::Information, kDone,
                          quoted(QStringLiteral("Аккаунт \"%1\" был добавлен."), account.Name));
        break;
    case 2:
        // A changed account that is not in the list is passed over without a message.
        if (QTreeWidgetItem* node = FindAccountNode(account.Name)) {
            ReadUserAccountDetails(ABuffer, account);
            // Replaces the whole account, regions included, so the next edit starts from what the
            // server confirmed.
            accountNode(node)->Account = account;
            accountNode(node)->Show();
            ShowMessageDialog(TMessageKind::Information, kDone,
                              quoted(QStringLiteral("Аккаунт \"%1\" был изменен."), account.Name));
        }
        break;
    default:
        break;
    }
}

void TfrmAccountControl::OnDeleteUserPacket(TEnhancedMemoryStream& ABuffer) {
    const uint8_t result = ABuffer.ReadByte();
    const QByteArray name = ReadPacketString(ABuffer);
    if (result == 0) {
        ShowMessageDialog(TMessageKind::Error, kError,
                          quoted(QStringLiteral("Аккаунт \"%1\" не может быть удален. Возможно ваш список "
                                                "устарел или вы пытаетесь удалить самого себя."),
                                 name));
    } else if (result == 1) {
        // Looked up by name, because the list may have been rebuilt since the request was sent.
        if (QTreeWidgetItem* node = FindAccountNode(name)) {
            // Deleting the item also takes it out of the tree.
            delete node;
            ShowMessageDialog(TMessageKind::Information, kDone,
                              quoted(QStringLiteral("Аккаунт \"%1\" был удален."), name));
        }
    }
}

// Replaces the whole list, so pointers to earlier rows become invalid and the selection is lost.
// Repainting is held back until all rows are in.
void TfrmAccountControl::OnListUsersPacket(TEnhancedMemoryStream& ABuffer) {
    vstAccounts->setUpdatesEnabled(false);
    vstAccounts->clear();
    // The count precedes the entries, each a name followed by its details; a count of 0 leaves the
    // list empty.
    const uint16_t count = ABuffer.ReadWord();
    for (int i = 0; i < count; ++i) {
        TUserAccount account;
        account.Name = ReadPacketString(ABuffer);
        ReadUserAccountDetails(ABuffer, account);
        AppendAccount(account);
    }
    vstAccounts->setUpdatesEnabled(true);
}
