#pragma once

#include "ui/common/owned_window.h"

#include "net/access_level.h"
#include "net/packet.h"
#include "net/region_info.h"
#include "platform/bound_method.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCloseEvent;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAdminPacketHandlerRegistration;
class TAreaEditor;
class TEnhancedMemoryStream;
class TfrmRadarMap;
class TSelectionSource;

// What the region window works with, handed in by whoever creates it. Unset calls are skipped.
struct TfrmRegionControlContext {
    // The main window: the window is centred on it at the first show and kept above it.
    QWidget* Owner = nullptr;
    TfrmRadarMap* RadarMap = nullptr;
    TSelectionSource* Selection = nullptr;
    int32_t CellWidth = 0;
    int32_t CellHeight = 0;
    // Takes over a packet for the server (TdmNetwork::Send).
    std::function<void(std::unique_ptr<TPacket>)> Send;
    // Registers a listener of the access level's changes with the main window.
    std::function<void(const TBoundMethod<TAccessLevel>&)> AddAccessListener;
    // Keeps AWindow above AOwner, at every show.
    std::function<void(QWidget* AWindow, QWidget* AOwner)> SetOwnerWindow;
};

// "Управление Регионами": the server's regions, each a name and a list of areas. The window asks
// for the list at creation, sends a region whole when it is saved and asks the server to delete
// one, and changes its list only from the server's replies; a region added here exists only here
// until it is saved. Save is enabled exactly while the area list holds unsent edits. The three
// signals tell the account editor of every region that arrives, changes or goes.
class TfrmRegionControl : public TOwnedWindow {
    Q_OBJECT

public:
    // Takes the sub-ids $08 to $0A (raising when one is taken), then asks for the list.
    explicit TfrmRegionControl(const TfrmRegionControlContext& AContext);
    ~TfrmRegionControl() override;

    void OnModifyRegionPacket(TEnhancedMemoryStream& ABuffer);
    void OnDeleteRegionPacket(TEnhancedMemoryStream& ABuffer);
    void OnListRegionsPacket(TEnhancedMemoryStream& ABuffer);
    void OnAccessChanged(TAccessLevel AAccessLevel);
    // The first row whose name has exactly these bytes, or null.
    QTreeWidgetItem* FindRegionNode(const QByteArray& AName) const;
    // The region of a row of vstRegions.
    static const TRegionInfo& RegionOf(QTreeWidgetItem* ANode);
    // Asks whether to save unsent edits, when there are any.
    void AskSaveChanges();

    void btnCloseClick();
    void btnSaveClick();
    void mnuAddRegionClick();
    void mnuDeleteRegionClick();
    void vstRegionsChange();

    TAreaEditor& AreaEditor() const { return *FAreaEditor; }
    QTreeWidgetItem* NewRegionNode() const { return FNewRegionNode; }

    QTreeWidget* vstRegions;
    QMenu* pmRegions;
    QAction* mnuAddRegion;
    QAction* mnuDeleteRegion;
    QToolButton* btnAddRegion;
    QToolButton* btnDeleteRegion;
    QSplitter* spRegionsArea;
    QPushButton* btnSave;
    QPushButton* btnClose;

signals:
    void OnRegionModified(const TRegionInfo& ARegionInfo);
    void OnRegionDeleted(const QByteArray& AName);
    void OnRegionList(QObject* ASender);

protected:
    void closeEvent(QCloseEvent* AEvent) override;

private:
    // The answer Yes saves: with the selection cleared after, or, inside a selection change, kept
    // where the user moved it.
    enum class TAfterSave { ClearSelection, KeepSelection };

    void FormCreate();
    void FormShow() override;
    void AskSaveChanges(TAfterSave AAfterSave);
    void Save(TAfterSave AAfterSave);
    void SelectRegion(QTreeWidgetItem* ANode);
    QTreeWidgetItem* SelectedRegion() const;
    QTreeWidgetItem* AppendRegion(const QByteArray& AName);
    void Send(std::unique_ptr<TPacket> APacket);

    TfrmRegionControlContext FContext;
    std::unique_ptr<TAreaEditor> FAreaEditor;
    // The region added here and not saved yet, and the region the area list was filled from.
    QTreeWidgetItem* FNewRegionNode = nullptr;
    QTreeWidgetItem* FAreaRegion = nullptr;
    // Last, so that they go first: no reply reaches a window that is half freed.
    std::vector<std::unique_ptr<TAdminPacketHandlerRegistration>> FAdminPacketHandlers;
};
