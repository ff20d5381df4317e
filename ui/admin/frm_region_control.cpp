/*
 * Keeps a list of named regions in step with the server and lets the user edit the areas of the
 * selected one. Each row owns its region; selecting a row copies that region's areas into the area
 * editor, and saving copies them back and sends the whole region. Server replies come in through
 * the registered packet handlers, which change the rows and then emit a signal. The Save button's
 * enabled state doubles as the flag for unsent edits, so code that replaces the selection or the
 * rows on purpose turns it off first to avoid the save question.
 */
#include "ui/admin/frm_region_control.h"

#include "net/admin_packet_handler_registration.h"
#include "net/region_packets.h"
#include "platform/cp1251.h"
#include "platform/message_dialog.h"
#include "ui/common/modal_dialogs.h"
#include "ui/common/named.h"
#include "ui/common/paint_box.h"
#include "ui/common/row_list.h"
#include "ui/radar/area_editor.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// A row of the region list: it owns its region and shows the name converted for display.
class TRegionNode : public QTreeWidgetItem {
public:
    // The base is built without a parent, so the row belongs to no tree until AppendRegion adds
    // it.
    explicit TRegionNode(const QByteArray& AName) { Region.Name = AName; }

    // The text is worked out on each request and never stored in the item, so Region.Name keeps
    // the raw bytes that are compared and sent. Other roles and columns fall through to the base.
    QVariant data(int AColumn, int ARole) const override {
        if (ARole == Qt::DisplayRole && AColumn == 0)
            return ServerNameToDisplay(Region.Name);
        return QTreeWidgetItem::data(AColumn, ARole);
    }

    // Held by value: deleting the row frees the region too, and a reference obtained through
    // RegionOf ends with it.
    TRegionInfo Region;
};

// The cast is unchecked. It holds because AppendRegion is the only place that adds rows to
// vstRegions, and it creates nothing but TRegionNode.
TRegionNode* regionNode(QTreeWidgetItem* AItem) {
    return static_cast<TRegionNode*>(AItem);
}

} // namespace

// Builds the controls and connects them, then calls FormCreate last, because that step uses the
// area editor and a reply to its request ends up touching the buttons and the list.
TfrmRegionControl::TfrmRegionControl(const TfrmRegionControlContext& AContext)
    : TOwnedWindow(AContext.Owner, AContext.SetOwnerWindow), FContext(AContext) {
    setObjectName(QStringLiteral("frmRegionControl"));
    setWindowTitle(QStringLiteral("Управление Регионами"));
    resize(640, 420);

    auto* left = new QWidget(this);
    vstRegions = named(new QTreeWidget(left), "vstRegions");
    vstRegions->setColumnCount(1);
    vstRegions->setHeaderLabels({QStringLiteral("Регионы")});
    vstRegions->header()->setStretchLastSection(true);
    UseAsRowList(*vstRegions);
    pmRegions = new QMenu(this);
    pmRegions->setObjectName(QStringLiteral("pmRegions"));
    mnuAddRegion = pmRegions->addAction(QStringLiteral("Добавить"));
    mnuAddRegion->setObjectName(QStringLiteral("mnuAddRegion"));
    mnuDeleteRegion = pmRegions->addAction(QStringLiteral("Удалить"));
    mnuDeleteRegion->setObjectName(QStringLiteral("mnuDeleteRegion"));
    mnuDeleteRegion->setEnabled(false);
    vstRegions->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vstRegions, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { pmRegions->popup(vstRegions->viewport()->mapToGlobal(APos)); });
    btnAddRegion = named(new QToolButton(left), "btnAddRegion");
    btnAddRegion->setText(QStringLiteral("+"));
    btnAddRegion->setToolTip(QStringLiteral("Добавить регион"));
    btnDeleteRegion = named(new QToolButton(left), "btnDeleteRegion");
    btnDeleteRegion->setText(QStringLiteral("−"));
    btnDeleteRegion->setToolTip(QStringLiteral("Удалить регион"));
    btnDeleteRegion->setEnabled(false);

    auto* regionsTop = new QWidget(left);
    auto* regionsLayout = new QVBoxLayout(regionsTop);
    regionsLayout->setContentsMargins(0, 0, 0, 0);
    regionsLayout->addWidget(vstRegions, 1);
    auto* regionButtons = new QHBoxLayout;
    regionButtons->addWidget(btnAddRegion);
    regionButtons->addWidget(btnDeleteRegion);
    regionButtons->addStretch(1);
    regionsLayout->addLayout(regionButtons);

    // The area editor; its controls wait for a region.
    TAreaEditorContext area;
    area.Host = this;
    area.RadarMap = AContext.RadarMap;
    area.Selection = AContext.Selection;
    area.CellWidth = AContext.CellWidth;
    area.CellHeight = AContext.CellHeight;
    // Both calls read the window's state when they run, not now. With no row selected the first
    // one refuses, so an edit cannot arise without a region to belong to.
    area.Policy.CanPress = [this] { return SelectedRegion() != nullptr; };
    // btnSave is created further down, so this may run only after the constructor has got past
    // that point.
    area.Policy.Edited = [this] { btnSave->setEnabled(true); };
    FAreaEditor = std::make_unique<TAreaEditor>(area);

    spRegionsArea = named(new QSplitter(Qt::Vertical, left), "spRegionsArea");
    spRegionsArea->addWidget(regionsTop);
    spRegionsArea->addWidget(FAreaEditor->AreaPanel);
    spRegionsArea->setChildrenCollapsible(false);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(spRegionsArea);
    left->setFixedWidth(220);

    btnSave = named(new QPushButton(QStringLiteral("Сохранить"), this), "btnSave");
    btnSave->setEnabled(false);
    btnClose = named(new QPushButton(QStringLiteral("Закрыть"), this), "btnClose");
    auto* right = new QVBoxLayout;
    right->addWidget(FAreaEditor->sbArea, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnClose);
    right->addLayout(bottom);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addLayout(right, 1);

    connect(mnuAddRegion, &QAction::triggered, this, [this] { mnuAddRegionClick(); });
    connect(btnAddRegion, &QToolButton::clicked, this, [this] { mnuAddRegionClick(); });
    connect(mnuDeleteRegion, &QAction::triggered, this, [this] { mnuDeleteRegionClick(); });
    connect(btnDeleteRegion, &QToolButton::clicked, this, [this] { mnuDeleteRegionClick(); });
    connect(vstRegions, &QTreeWidget::itemSelectionChanged, this, [this] { vstRegionsChange(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    FormCreate();
}

// The handlers are registered before the list is requested, so the reply finds its handler in
// place.
void TfrmRegionControl::FormCreate() {
    for (QToolButton* button : {FAreaEditor->btnAddArea, FAreaEditor->btnClearArea})
        button->setEnabled(false);
    FNewRegionNode = nullptr;
    FAdminPacketHandlers.push_back(std::make_unique<TAdminPacketHandlerRegistration>(
        TRegionPacketID::Modify, [this](TEnhancedMemoryStream& ABuffer) { OnModifyRegionPacket(ABuffer); }));
    FAdminPacketHandlers.push_back(std::make_unique<TAdminPacketHandlerRegistration>(
        TRegionPacketID::Delete, [this](TEnhancedMemoryStream& ABuffer) { OnDeleteRegionPacket(ABuffer); }));
    FAdminPacketHandlers.push_back(std::make_unique<TAdminPacketHandlerRegistration>(
        TRegionPacketID::List, [this](TEnhancedMemoryStream& ABuffer) { OnListRegionsPacket(ABuffer); }));
    // After the sub-ids: the main window keeps its listeners for good, so one must not outlive a
    // creation that failed.
    if (FContext.AddAccessListener)
        FContext.AddAccessListener({this, &TfrmRegionControl::OnAccessChanged});
    // At every login, whatever the access level.
    Send(std::make_unique<TRequestRegionListPacket>());
}

// The handlers capture this window, so they are dropped before anything they use.
TfrmRegionControl::~TfrmRegionControl() {
    FAdminPacketHandlers.clear();
    // Leaves the radar's repaint list while its image box still exists.
    FAreaEditor.reset();
}

void TfrmRegionControl::FormShow() {
    TOwnedWindow::FormShow();
    btnSave->setEnabled(false);
}

// The question offers only yes or no, so closing cannot be cancelled: the event is accepted after
// either answer.
void TfrmRegionControl::closeEvent(QCloseEvent* AEvent) {
    AskSaveChanges();
    AEvent->accept();
}

// Goes through closeEvent, so the button asks about unsent edits just as closing the window by
// other means does.
void TfrmRegionControl::btnCloseClick() {
    close();
}

// Without a Send call the packet is simply destroyed on return.
void TfrmRegionControl::Send(std::unique_ptr<TPacket> APacket) {
    if (FContext.Send)
        FContext.Send(std::move(APacket));
}

// Other levels request nothing. The reply replaces every row, and with them any unsent edits.
void TfrmRegionControl::OnAccessChanged(TAccessLevel AAccessLevel) {
    if (AAccessLevel == TAccessLevel::alAdministrator)
        Send(std::make_unique<TRequestRegionListPacket>());
}

const TRegionInfo& TfrmRegionControl::RegionOf(QTreeWidgetItem* ANode) {
    return regionNode(ANode)->Region;
}

// Compares raw bytes, not the displayed text, so names that differ only in case are different
// regions. The scan is linear from the top.
QTreeWidgetItem* TfrmRegionControl::FindRegionNode(const QByteArray& AName) const {
    for (int i = 0; i < vstRegions->topLevelItemCount(); ++i)
        if (regionNode(vstRegions->topLevelItem(i))->Region.Name == AName)
            return vstRegions->topLevelItem(i);
    return nullptr;
}

// During a selection change this is already the new row, while FAreaRegion is still the one whose
// areas the editor shows.
QTreeWidgetItem* TfrmRegionControl::SelectedRegion() const {
    const QList<QTreeWidgetItem*> selected = vstRegions->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Signals are blocked so that adding a row cannot start vstRegionsChange. The blocker restores the
// earlier state on return, so a caller that has already blocked the list stays blocked.
QTreeWidgetItem* TfrmRegionControl::AppendRegion(const QByteArray& AName) {
    auto* node = new TRegionNode(AName);
    const QSignalBlocker blocker(vstRegions);
    vstRegions->addTopLevelItem(node);
    return node;
}

// Clearing and selecting would each emit a change. They are silenced and vstRegionsChange runs
// once by hand, even when the selection ends up as it was. Null leaves no region selected.
void TfrmRegionControl::SelectRegion(QTreeWidgetItem* ANode) {
    {
        const QSignalBlocker blocker(vstRegions);
        vstRegions->clearSelection();
        if (ANode) {
            vstRegions->setCurrentItem(ANode);
            ANode->setSelected(true);
        }
    }
    vstRegionsChange();
}

void TfrmRegionControl::AskSaveChanges() {
    AskSaveChanges(TAfterSave::ClearSelection);
}

// Does nothing unless Save is enabled. Yes saves; no drops the edits and also removes a region
// that was added but never sent, since the server does not know it.
void TfrmRegionControl::AskSaveChanges(TAfterSave AAfterSave) {
    if (!btnSave->isEnabled())
        return;
    if (AskYesNo(QStringLiteral("Unsaved changes"),
                 QStringLiteral("There are unsaved changes.\r\n\r\nDo you want to save them now?"))) {
        Save(AAfterSave);
        return;
    }
    // Declined: the edits are dropped, so nothing that follows asks again or saves them into
    // another region.
    btnSave->setEnabled(false);
    // The member is emptied before the row is deleted, so the nested vstRegionsChange below never
    // sees a dangling pointer.
    if (QTreeWidgetItem* node = std::exchange(FNewRegionNode, nullptr)) {
        if (FAreaRegion == node)
            FAreaRegion = nullptr;
        // Has to be worked out before the delete. If the row was selected, the editor still shows
        // its areas and must be emptied afterwards.
        const bool selected = node == SelectedRegion();
        {
            const QSignalBlocker blocker(vstRegions);
            delete node;
        }
        if (selected)
            SelectRegion(nullptr);
    }
}

void TfrmRegionControl::btnSaveClick() {
    Save(TAfterSave::ClearSelection);
}

// Save goes off first, so the selection change at the end does not ask again. With neither a new
// region nor a shown one, nothing is sent.
void TfrmRegionControl::Save(TAfterSave AAfterSave) {
    btnSave->setEnabled(false);
    // The target is not the selected row: when the user moves from A to B and answers yes, B is
    // selected already but FAreaRegion is still A, and A must receive the areas.
    if (QTreeWidgetItem* node = FNewRegionNode ? FNewRegionNode : FAreaRegion) {
        TRegionInfo& region = regionNode(node)->Region;
        // Add appends, so the old areas go first: a region with two areas edited to three ends
        // with three, not five. The row holds them at once, without waiting for the reply.
        region.Areas.Clear();
        for (const TRect32& area : FAreaEditor->Areas())
            region.Areas.Add(area.Left, area.Top, area.Right, area.Bottom);
        Send(std::make_unique<TModifyRegionPacket>(region));
    }
    FNewRegionNode = nullptr;
    if (AAfterSave == TAfterSave::ClearSelection)
        SelectRegion(nullptr);
}

void TfrmRegionControl::mnuAddRegionClick() {
    const std::optional<QString> name =
        InputQuery(QStringLiteral("Новый Регион"), QStringLiteral("Введите имя нового региона:"), QString());
    if (!name)
        return;
    // Comes before the duplicate check: if an unsaved region "A" is declined here, its row is gone
    // and "A" can be added again.
    AskSaveChanges();
    const QByteArray bytes = name->toUtf8();
    if (FindRegionNode(bytes)) {
        ShowMessageDialog(
            TMessageKind::Error, QStringLiteral("Новый Регион"),
            QStringLiteral("Регион не может быть добавлен. Регион с таким именем уже существует."));
        return;
    }
    // Set before the selection, so that vstRegionsChange sees a new region and keeps the delete
    // controls off.
    FNewRegionNode = AppendRegion(bytes);
    SelectRegion(FNewRegionNode);
    // Must follow SelectRegion, which ends with Save off. A new region counts as unsent even with
    // no areas.
    btnSave->setEnabled(true);
}

void TfrmRegionControl::mnuDeleteRegionClick() {
    QTreeWidgetItem* node = SelectedRegion();
    // A new region cannot be deleted this way, as the server has no such region; declining to save
    // it removes it.
    if (!node || node == FNewRegionNode)
        return;
    if (!AskYesNo(QStringLiteral("Удалить Регион"),
                  QStringLiteral("Вы уверены, что хотите удалить выбранные регионы?")))
        return;
    Send(std::make_unique<TDeleteRegionPacket>(regionNode(node)->Region.Name));
    // The row stays until the server's reply.
    SelectRegion(nullptr);
}

// Runs for the user's selection changes and, through SelectRegion, for the code's own. The
// question must come before FAreaRegion and the area list are replaced, because saving reads both.
void TfrmRegionControl::vstRegionsChange() {
    // Yes saves the region the area list still shows; the selection stays where it moved.
    AskSaveChanges(TAfterSave::KeepSelection);
    // Read only after the question, since declining can delete a row and clear the selection.
    QTreeWidgetItem* node = SelectedRegion();
    FAreaRegion = node;
    FAreaEditor->SetAreas(node ? regionNode(node)->Region.Areas : TRectList());
    const bool deletable = node && node != FNewRegionNode;
    FAreaEditor->btnAddArea->setEnabled(node != nullptr);
    FAreaEditor->btnClearArea->setEnabled(node != nullptr);
    // Only turned off here: a selected region alone does not enable it.
    if (!node)
        FAreaEditor->btnDeleteArea->setEnabled(false);
    btnDeleteRegion->setEnabled(deletable);
    mnuDeleteRegion->setEnabled(deletable);
    FAreaEditor->pbArea->update();
    btnSave->setEnabled(false);
}

// An unknown name gets a new row, so this serves both added and changed regions. The first byte is
// read only to move on to the name.
void TfrmRegionControl::OnModifyRegionPacket(TEnhancedMemoryStream& ABuffer) {
    ABuffer.ReadByte();
    const QByteArray name = ReadRegionName(ABuffer);
    QTreeWidgetItem* node = FindRegionNode(name);
    if (node)
        regionNode(node)->Region.Areas.Clear();
    else
        node = AppendRegion(name);
    ReadRegionAreas(ABuffer, regionNode(node)->Region.Areas);
    if (node == SelectedRegion()) {
        // The server's areas replace unsaved edits of it without a question.
        btnSave->setEnabled(false);
        vstRegionsChange();
    }
    emit OnRegionModified(regionNode(node)->Region);
}

// The signal goes out even when no row has that name. Pointers to the row are cleared before it is
// deleted, and Save goes off only if the deleted region is the selected one.
void TfrmRegionControl::OnDeleteRegionPacket(TEnhancedMemoryStream& ABuffer) {
    ABuffer.ReadByte();
    const QByteArray name = ReadRegionName(ABuffer);
    if (QTreeWidgetItem* node = FindRegionNode(name)) {
        const bool selected = node == SelectedRegion();
        if (selected)
            btnSave->setEnabled(false);
        if (node == FNewRegionNode)
            FNewRegionNode = nullptr;
        if (node == FAreaRegion)
            FAreaRegion = nullptr;
        {
            // Deleting a selected row can change the selection. Blocked here, that change is
            // handled by SelectRegion once the row is gone.
            const QSignalBlocker blocker(vstRegions);
            delete node;
        }
        if (selected)
            SelectRegion(nullptr);
    }
    emit OnRegionDeleted(name);
}

// Rebuilds the list from scratch. Save and both row pointers are reset first, because clear()
// deletes the rows they refer to.
void TfrmRegionControl::OnListRegionsPacket(TEnhancedMemoryStream& ABuffer) {
    btnSave->setEnabled(false);
    FNewRegionNode = nullptr;
    FAreaRegion = nullptr;
    {
        const QSignalBlocker blocker(vstRegions);
        vstRegions->setUpdatesEnabled(false);
        vstRegions->clear();
        // The count is a single byte, so one list carries at most 255 regions; zero leaves the
        // list empty.
        const uint8_t count = ABuffer.ReadByte();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* node = AppendRegion(ReadRegionName(ABuffer));
            ReadRegionAreas(ABuffer, regionNode(node)->Region.Areas);
        }
        vstRegions->setUpdatesEnabled(true);
    }
    // The rows are new objects, so the earlier selection is not restored and the area editor is
    // emptied before listeners hear of the list.
    SelectRegion(nullptr);
    emit OnRegionList(this);
}
