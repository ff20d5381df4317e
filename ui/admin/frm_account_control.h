#pragma once

#include "ui/common/owned_window.h"

#include "net/packet.h"
#include "net/user_packets.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCloseEvent;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TAdminPacketHandlerRegistration;
class TEnhancedMemoryStream;
class TfrmEditAccount;

// What the account window works with, handed in by whoever creates it. Unset calls are skipped.
struct TfrmAccountControlContext {
    // The main window: the window is centred on it at the first show and kept above it.
    QWidget* Owner = nullptr;
    // Takes over a packet for the server (TdmNetwork::Send).
    std::function<void(std::unique_ptr<TPacket>)> Send;
    // Keeps AWindow above AOwner, at every show.
    std::function<void(QWidget* AWindow, QWidget* AOwner)> SetOwnerWindow;
};

// "Account Management": the server's accounts. Every show asks for the list; adding and changing
// go through the account editor, deleting asks first, and the rows change only from the server's
// replies, whose handlers tell the user what happened.
class TfrmAccountControl : public TOwnedWindow {
    Q_OBJECT

public:
    // Takes the sub-ids $05 to $07, raising when one is taken.
    explicit TfrmAccountControl(const TfrmAccountControlContext& AContext);
    ~TfrmAccountControl() override;

    // The editor, made after this window and owned by it.
    void SetEditAccount(TfrmEditAccount* AEditAccount);

    void OnModifyUserPacket(TEnhancedMemoryStream& ABuffer);
    void OnDeleteUserPacket(TEnhancedMemoryStream& ABuffer);
    void OnListUsersPacket(TEnhancedMemoryStream& ABuffer);
    // The first row whose name has exactly these bytes, or null.
    QTreeWidgetItem* FindAccountNode(const QByteArray& AName) const;
    // The account of a row of vstAccounts.
    static const TUserAccount& AccountOf(QTreeWidgetItem* ANode);

    void tbRefreshClick();
    void tbAddUserClick();
    void tbEditUserClick();
    void tbDeleteUserClick();

    QToolBar* tbMain;
    QAction* tbRefresh;
    QAction* tbSeparator1;
    QAction* tbAddUser;
    QAction* tbEditUser;
    QAction* tbDeleteUser;
    QTreeWidget* vstAccounts;

private:
    void FormCreate();
    void FormShow() override;
    QTreeWidgetItem* SelectedAccount() const;
    QTreeWidgetItem* AppendAccount(const TUserAccount& AAccount);
    // Runs the editor; on OK sends the account AName (the row's bytes, or the typed name for a
    // new account) as entered, and clears the password field.
    void RunEditor(const QByteArray* AName);
    void Send(std::unique_ptr<TPacket> APacket);

    TfrmAccountControlContext FContext;
    QPointer<TfrmEditAccount> frmEditAccount;
    // Last, so that they go first: no reply reaches a window that is half freed.
    std::vector<std::unique_ptr<TAdminPacketHandlerRegistration>> FAdminPacketHandlers;
};
