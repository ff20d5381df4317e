/*
 * Collects the settings of a bulk map operation over a list of areas and sends them as one
 * compressed packet. Each row of vstActions stores an index that links its check box, its page in
 * nbActions and its part of Settings: selecting a row shows the page, checking it switches the
 * action on. Executing takes a snapshot with Settings, checks the tile lists, builds the packet,
 * hands it to Send and closes the window. The area editor owns the area fields and the radar
 * picture, and calls back to draw copy or move targets. Taking an offset from the map spans two
 * events, joined by a selection listener.
 */
#include "ui/admin/frm_large_scale_command.h"

#include "net/compressed_packet.h"
#include "platform/message_dialog.h"
#include "render/tile_id_list_model.h"
#include "render/tile_id_mime.h"
#include "ui/common/named.h"
#include "ui/common/paint_box.h"
#include "ui/common/row_list.h"
#include "ui/radar/area_editor.h"
#include "ui/radar/selection_source.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tiles/tile_row_delegate.h"
#include "world/world_item.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// The border between the two kinds of tile in DropTiles: 0x3FFF is still terrain, 0x4000 is the
// first static.
constexpr int32_t kFirstStaticID = 0x4000;
// Holds the action index of a row. Lookups use this value rather than the row's position, which is
// one higher.
constexpr int kIndexRole = Qt::UserRole + 1;

QSpinBox* field(QWidget* AParent, const char* AName, int AMin, int AMax, int AValue) {
    auto* box = named(new QSpinBox(AParent), AName);
    // The range must come before the value. A new spin box allows 0 to 99 and clamps what it is
    // given, so -128 set first would end up as 0.
    box->setRange(AMin, AMax);
    box->setValue(AValue);
    return box;
}

QLabel* note(const QString& AText, QWidget* AParent) {
    auto* label = new QLabel(AText, AParent);
    // Without wrapping, a long sentence would force the whole page to its width.
    label->setWordWrap(true);
    return label;
}

QToolButton* speedButton(QWidget* AParent, const char* AName, QStyle::StandardPixmap AIcon,
                         const QString& AHint) {
    auto* button = named(new QToolButton(AParent), AName);
    button->setIcon(AParent->style()->standardIcon(AIcon));
    button->setToolTip(AHint);
    return button;
}

// The selected action's caption is bold.
class TActionRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override {
        // The base class fills the font from the model, so the bold setting has to follow it or it
        // would be overwritten.
        QStyledItemDelegate::initStyleOption(AOption, AIndex);
        if (AOption->state & QStyle::State_Selected)
            AOption->font.setBold(true);
    }
};

} // namespace

TfrmLargeScaleCommand::TfrmLargeScaleCommand(const TfrmLargeScaleCommandContext& AContext)
    : TOwnedWindow(AContext.Owner, AContext.SetOwnerWindow), FContext(AContext) {
    setObjectName(QStringLiteral("frmLargeScaleCommand"));
    setWindowTitle(QStringLiteral("Глобальные Операции"));
    setMinimumSize(kMinWidth, kMinHeight);
    resize(kMinWidth + 100, kMinHeight + 60);

    TAreaEditorContext area;
    area.Host = this;
    area.RadarMap = AContext.RadarMap;
    area.Selection = AContext.Selection;
    area.CellWidth = AContext.CellWidth;
    area.CellHeight = AContext.CellHeight;
    // The button is created further down in this constructor, so the editor may call this only
    // after that point. The same holds for PaintArea, which reads vstActions and the offset
    // fields.
    area.Policy.SelectionEnabled = [this](bool AEnabled) { btnGrabOffset->setEnabled(AEnabled); };
    area.Policy.PaintArea = [this](QPainter& APainter, const TRect32& AArea) {
        PaintTarget(APainter, AArea);
    };
    area.Policy.ListButtonsEnabled = true;
    // Created before the layouts, because AreaPanel and sbArea, which are placed in them, come
    // from the editor.
    FAreaEditor = std::make_unique<TAreaEditor>(area);

    vstActions = named(new QTreeWidget(this), "vstActions");
    vstActions->setColumnCount(1);
    vstActions->setHeaderLabels({QStringLiteral("Действия")});
    vstActions->header()->setStretchLastSection(true);
    UseAsRowList(*vstActions);
    // A view does not take ownership of its delegate; the parent given here is what frees it.
    vstActions->setItemDelegate(new TActionRowDelegate(vstActions));
    auto* left = new QVBoxLayout;
    left->addWidget(vstActions);
    // The panel sits outside nbActions, so the areas remain reachable whichever action page is
    // shown. Only the picture in sbArea is tied to the first page.
    left->addWidget(FAreaEditor->AreaPanel, 1);

    nbActions = named(new QStackedWidget(this), "nbActions");
    pgArea = named(new QWidget(nbActions), "pgArea");
    auto* areaLayout = new QVBoxLayout(pgArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(FAreaEditor->sbArea);

    // Copy or move.
    pgCopyMove = named(new QWidget(nbActions), "pgCopyMove");
    rgCMAction = named(new QGroupBox(QStringLiteral("Действие"), pgCopyMove), "rgCMAction");
    FCMActionButtons = new QButtonGroup(this);
    auto* modes = new QHBoxLayout(rgCMAction);
    // The first number becomes the button's id, which CMAction returns and Settings stores as the
    // mode: 0 copies, 1 moves.
    for (const auto& [mode, text] :
         {std::pair{0, QStringLiteral("Копировать")}, std::pair{1, QStringLiteral("Двигать")}}) {
        auto* button = new QRadioButton(text, rgCMAction);
        FCMActionButtons->addButton(button, mode);
        modes->addWidget(button);
    }
    // The group is exclusive, so with one button checked from the start one stays checked.
    // CMAction therefore does not return -1, which the cast to uint8_t would turn into 255.
    FCMActionButtons->button(0)->setChecked(true);
    gbCMOffset = named(new QGroupBox(QStringLiteral("Смещение"), pgCopyMove), "gbCMOffset");
    // A negative count would put the minimum of the offset range above its maximum. Clamped to
    // zero it leaves 0 as the only offset, while a width of 100 allows -100 to 100.
    const int32_t width = std::max(AContext.CellWidth, 0);
    const int32_t height = std::max(AContext.CellHeight, 0);
    seCMOffsetX = field(gbCMOffset, "seCMOffsetX", -width, width, 0);
    seCMOffsetY = field(gbCMOffset, "seCMOffsetY", -height, height, 0);
    btnGrabOffset = speedButton(gbCMOffset, "btnGrabOffset", QStyle::SP_ArrowDown,
                                QStringLiteral("Выбрать тайл в главном окне и взять смещение для "
                                               "выбранной области из его координат."));
    // The text-only style shows this character in place of the icon that speedButton has set.
    btnGrabOffset->setText(QStringLiteral("⌖"));
    btnGrabOffset->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Stays disabled until the area editor reports through SelectionEnabled, since GrabOffset
    // measures from the editor's coordinate fields.
    btnGrabOffset->setEnabled(false);
    auto* offset = new QHBoxLayout(gbCMOffset);
    offset->addWidget(new QLabel(QStringLiteral("X:"), gbCMOffset));
    offset->addWidget(seCMOffsetX);
    offset->addWidget(new QLabel(QStringLiteral("Y:"), gbCMOffset));
    offset->addWidget(seCMOffsetY);
    offset->addWidget(btnGrabOffset);
    cbCMEraseTarget =
        named(new QCheckBox(QStringLiteral("Стереть выбраную область (по смещению)"), pgCopyMove),
              "cbCMEraseTarget");
    auto* copyMove = new QVBoxLayout(pgCopyMove);
    copyMove->addWidget(rgCMAction);
    copyMove->addWidget(gbCMOffset);
    copyMove->addWidget(cbCMEraseTarget);
    copyMove->addStretch(1);

    // Altitude.
    pgModifyAltitude = named(new QWidget(nbActions), "pgModifyAltitude");
    rbSetTerrainAltitude =
        named(new QRadioButton(QStringLiteral("Установить высоту рельефа"), pgModifyAltitude),
              "rbSetTerrainAltitude");
    rbSetTerrainAltitude->setChecked(true);
    // This range is exactly that of int8_t, so the casts in Settings lose nothing. Widening the
    // field would make them wrap: 128 would be stored as -128.
    seTerrainAltitude1 = field(pgModifyAltitude, "seTerrainAltitude1", -128, 127, 0);
    seTerrainAltitude2 = field(pgModifyAltitude, "seTerrainAltitude2", -128, 127, 0);
    auto* staticsNote = note(
        QStringLiteral("Высота статики будет изменена согласно изменению высоты рельефа."), pgModifyAltitude);
    staticsNote->setEnabled(false);
    // Radio buttons with the same parent exclude each other, so this one needs no group, and
    // Settings only has to read the state of rbSetTerrainAltitude.
    rbRelativeAltitudeChange =
        named(new QRadioButton(QStringLiteral("Изменение относительной высоты"), pgModifyAltitude),
              "rbRelativeAltitudeChange");
    seRelativeAltitude = field(pgModifyAltitude, "seRelativeAltitude", -128, 127, 0);
    auto* range = new QHBoxLayout;
    range->addWidget(seTerrainAltitude1);
    range->addWidget(new QLabel(QStringLiteral("до"), pgModifyAltitude));
    range->addWidget(seTerrainAltitude2);
    range->addStretch(1);
    auto* altitude = new QVBoxLayout(pgModifyAltitude);
    altitude->addWidget(rbSetTerrainAltitude);
    altitude->addWidget(new QLabel(QStringLiteral("Установить высоту из этого диапазона"), pgModifyAltitude));
    altitude->addLayout(range);
    altitude->addWidget(staticsNote);
    altitude->addWidget(rbRelativeAltitudeChange);
    altitude->addWidget(seRelativeAltitude);
    altitude->addStretch(1);

    // The three tile pages.
    pgDrawTerrain = named(new QWidget(nbActions), "pgDrawTerrain");
    // The local copy is kept because the delete and clear buttons of the three pages are connected
    // together near the end of the constructor.
    const TTilePage terrain = MakeTilePage(
        pgDrawTerrain,
        QStringLiteral("Перетащите в список тайлы рельефа из главного окна. Для каждой клетки указанной "
                       "области будет случайно перерисован один из этих тайлов."),
        "vdtTerrainTiles", "btnDeleteTerrain", QStringLiteral("Удалить выбраное"), "btnClearTerrain");
    vdtTerrainTiles = terrain.List;
    btnDeleteTerrain = terrain.Delete;
    btnClearTerrain = terrain.Clear;

    pgDeleteStatics = named(new QWidget(nbActions), "pgDeleteStatics");
    const TTilePage deletion = MakeTilePage(
        pgDeleteStatics,
        QStringLiteral("Перетащите в список тайлы статики из главного окна. Только выбранная статика будет "
                       "удалена, Если список пуст, будет удалена вся статика."),
        "vdtDeleteStaticsTiles", "btnDeleteDStaticsTiles", QStringLiteral("Удалить выбранное"),
        "btnClearDStaticsTiles");
    vdtDeleteStaticsTiles = deletion.List;
    btnDeleteDStaticsTiles = deletion.Delete;
    btnClearDStaticsTiles = deletion.Clear;
    auto* bounds = new QGroupBox(QStringLiteral("Границы по высоте"), pgDeleteStatics);
    // The defaults span the full range, so height excludes nothing until the user narrows it.
    seDeleteStaticsZ1 = field(bounds, "seDeleteStaticsZ1", -128, 127, -128);
    seDeleteStaticsZ2 = field(bounds, "seDeleteStaticsZ2", -128, 127, 127);
    auto* boundsLayout = new QGridLayout(bounds);
    boundsLayout->addWidget(
        note(QStringLiteral("Будет удалена только статика на высоте в указанном диапазоне."), bounds), 0, 0,
        1, 3);
    boundsLayout->addWidget(seDeleteStaticsZ1, 1, 0);
    boundsLayout->addWidget(new QLabel(QStringLiteral("до"), bounds), 1, 1);
    boundsLayout->addWidget(seDeleteStaticsZ2, 1, 2);
    // layout() is the vertical layout installed by MakeTilePage, so that call has to come first;
    // before it the page has no layout and this would be a null pointer.
    pgDeleteStatics->layout()->addWidget(bounds);

    pgInsertStatics = named(new QWidget(nbActions), "pgInsertStatics");
    const TTilePage insertion = MakeTilePage(
        pgInsertStatics,
        QStringLiteral("Перетащите в список тайлы статики из главного окна. На каждую клетку указанной "
                       "области будет случайно нарисован один из этих тайлов."),
        "vdtInsertStaticsTiles", "btnDeleteIStaticsTiles", QStringLiteral("Удалить выбранное"),
        "btnClearIStaticsTiles");
    vdtInsertStaticsTiles = insertion.List;
    btnDeleteIStaticsTiles = insertion.Delete;
    btnClearIStaticsTiles = insertion.Clear;
    auto* probability = new QGroupBox(QStringLiteral("Вероятность"), pgInsertStatics);
    seStaticsProbability = field(probability, "seStaticsProbability", 0, 100, 100);
    auto* probabilityLayout = new QHBoxLayout(probability);
    probabilityLayout->addWidget(
        new QLabel(QStringLiteral("Тайл будет нирисован с вероятностью:"), probability));
    probabilityLayout->addWidget(seStaticsProbability);
    probabilityLayout->addWidget(new QLabel(QStringLiteral("%"), probability));
    auto* placement = new QGroupBox(QStringLiteral("Расположение по оси Z"), pgInsertStatics);
    rbPlaceStaticsOnTerrain =
        named(new QRadioButton(QStringLiteral("Размещать на рельефе"), placement), "rbPlaceStaticsOnTerrain");
    // The three placement buttons share a parent and so exclude each other. One is checked from
    // the start, because Settings takes OnTop whenever neither of the other two is checked.
    rbPlaceStaticsOnTerrain->setChecked(true);
    rbPlaceStaticsOnTop =
        named(new QRadioButton(QStringLiteral("Размещать на верху"), placement), "rbPlaceStaticsOnTop");
    rbPlaceStaticsOnZ =
        named(new QRadioButton(QStringLiteral("Размещать на высоте:"), placement), "rbPlaceStaticsOnZ");
    seInsertStaticsZ = field(placement, "seInsertStaticsZ", 0, 100, 0);
    auto* placementLayout = new QGridLayout(placement);
    placementLayout->addWidget(rbPlaceStaticsOnTerrain, 0, 0);
    placementLayout->addWidget(rbPlaceStaticsOnTop, 1, 0);
    placementLayout->addWidget(rbPlaceStaticsOnZ, 2, 0);
    placementLayout->addWidget(seInsertStaticsZ, 2, 1);
    pgInsertStatics->layout()->addWidget(probability);
    pgInsertStatics->layout()->addWidget(placement);

    // The order matters: vstActionsChange shows action index n on page n + 1, with pgArea as page
    // 0 for index -1. A page inserted in the middle shifts those after it and needs matching
    // indexes in the rows.
    for (QWidget* page :
         {pgArea, pgCopyMove, pgModifyAltitude, pgDrawTerrain, pgDeleteStatics, pgInsertStatics})
        nbActions->addWidget(page);

    pmSelectOffset = new QMenu(this);
    pmSelectOffset->setObjectName(QStringLiteral("pmSelectOffset"));
    // Each entry carries its corner as action data, so one handler serves all four entries despite
    // being named after the first.
    const auto corner = [this](const char* AName, const QString& AText, TCorner ACorner) {
        QAction* action = pmSelectOffset->addAction(AText);
        action->setObjectName(QLatin1String(AName));
        action->setData(int(ACorner));
        connect(action, &QAction::triggered, this, [this, action] { mnuSelectTopLeftClick(action); });
        return action;
    };
    mnuSelectTopLeft = corner("mnuSelectTopLeft", QStringLiteral("Выбрать Верхний Левый Угол"), TopLeft);
    mnuSelectTopRight = corner("mnuSelectTopRight", QStringLiteral("Выбрать Верхний Правый Угол"), TopRight);
    mnuSelectBottomLeft =
        corner("mnuSelectBottomLeft", QStringLiteral("Выбрать Нижний Левый Угол"), BottomLeft);
    mnuSelectBottomRight =
        corner("mnuSelectBottomRight", QStringLiteral("Выбрать Нижний Правый Угол"), BottomRight);

    btnExecute = named(new QPushButton(QStringLiteral("Выполнить"), this), "btnExecute");
    btnClose = named(new QPushButton(QStringLiteral("Закрыть"), this), "btnClose");
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(nbActions, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnExecute);
    bottom->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    // The action rows in the order of their pages; the first is selected.
    AddActionNode(-1, QStringLiteral("Выбрать Область"));
    // Settings, PaintTarget and vstActionsChecked refer to these numbers as literals, so they must
    // be changed together. For example, 0 is copy or move in all three.
    AddActionNode(0, QStringLiteral("Копировать/Двигать"));
    AddActionNode(1, QStringLiteral("Изменить высоту"));
    AddActionNode(2, QStringLiteral("Рисовать рельеф"));
    AddActionNode(3, QStringLiteral("Удалить статику"));
    AddActionNode(4, QStringLiteral("Добавить статику"));
    connect(vstActions, &QTreeWidget::itemSelectionChanged, this, [this] { vstActionsChange(); });
    connect(vstActions, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* ANode) { vstActionsChecked(ANode); });
    // Comes after the connections, so that this first selection already goes through
    // vstActionsChange and the row and page agree.
    vstActions->setCurrentItem(vstActions->topLevelItem(0));

    // The target rectangles follow the offset.
    for (QSpinBox* box : {seCMOffsetX, seCMOffsetY})
        connect(box, &QSpinBox::valueChanged, this, [this] { FAreaEditor->pbArea->update(); });
    connect(btnGrabOffset, &QToolButton::clicked, this, [this] { btnGrabOffsetClick(); });
    for (const TTilePage& page : {terrain, deletion, insertion}) {
        // The click handlers outlive the loop, so they capture this pointer by value and not the
        // loop's page.
        TTileListView* list = page.List;
        connect(page.Delete, &QToolButton::clicked, this, [list] { DeleteSelectedRows(*list); });
        connect(page.Clear, &QToolButton::clicked, this, [list] { list->TileModel()->SetIds({}); });
    }
    connect(btnExecute, &QPushButton::clicked, this, [this] { btnExecuteClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
}

TfrmLargeScaleCommand::~TfrmLargeScaleCommand() {
    // A listener left behind would call into a destroyed window at the next selection.
    // FGrabPending is set only between choosing a corner and picking an item, so there is nothing
    // to remove at other times.
    if (FGrabPending && FContext.Selection)
        FContext.Selection->RemoveSelectionListener({this, &TfrmLargeScaleCommand::GrabOffset});
    // Leaves the radar's repaint list while its image box still exists.
    FAreaEditor.reset();
}

// Builds the part the three tile pages have in common: a note, a list that takes drops, and two
// buttons. The Qt parents own the widgets, and the returned struct only carries pointers to them.
// Callers may add further groups to the page's layout afterwards.
TfrmLargeScaleCommand::TTilePage TfrmLargeScaleCommand::MakeTilePage(QWidget* APage, const QString& ANote,
                                                                     const char* AListName,
                                                                     const char* ADeleteName,
                                                                     const QString& ADeleteHint,
                                                                     const char* AClearName) {
    auto* group = new QGroupBox(QStringLiteral("Тайлы"), APage);
    auto* list = named(new TTileListView(group), AListName);
    // The list is the parent of both model and delegate, since a view owns neither by itself.
    list->SetTileModel(new TTileIdListModel(FContext.Tiledata, list));
    list->setItemDelegate(new TTileRowDelegate({FContext.Previews, nullptr, {}}, list));
    list->setAcceptDrops(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    // An item view receives its drag events on the viewport, so a filter on the list itself would
    // miss them. ListOfViewport finds the way back from viewport to list.
    list->viewport()->installEventFilter(this);
    const TTilePage page{
        list, speedButton(group, ADeleteName, QStyle::SP_TrashIcon, ADeleteHint),
        speedButton(group, AClearName, QStyle::SP_DialogResetButton, QStringLiteral("Очистить список"))};
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(page.Delete);
    buttons->addWidget(page.Clear);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(note(ANote, group));
    groupLayout->addWidget(list, 1);
    groupLayout->addLayout(buttons);
    auto* pageLayout = new QVBoxLayout(APage);
    pageLayout->addWidget(group, 1);
    return page;
}

QTreeWidgetItem* TfrmLargeScaleCommand::AddActionNode(int32_t AIndex, const QString& ACaption) {
    auto* node = new QTreeWidgetItem(QStringList{ACaption});
    node->setData(0, kIndexRole, AIndex);
    // Only rows with a check state show a box. The area row, with index -1, gets none because it
    // is a page for choosing areas and not an action that can be switched on.
    if (AIndex >= 0)
        node->setCheckState(0, Qt::Unchecked);
    else
        node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
    // The tree takes ownership of the node here; until then nothing else would free it.
    vstActions->addTopLevelItem(node);
    return node;
}

// Compares stored indexes, so index 0 finds the second row, after the area row with -1. A row
// without a stored index would also read as 0, which is why rows are to be added through
// AddActionNode.
QTreeWidgetItem* TfrmLargeScaleCommand::FindActionNode(int32_t AIndex) const {
    for (int i = 0; i < vstActions->topLevelItemCount(); ++i)
        if (vstActions->topLevelItem(i)->data(0, kIndexRole).toInt() == AIndex)
            return vstActions->topLevelItem(i);
    return nullptr;
}

bool TfrmLargeScaleCommand::ActionChecked(int32_t AIndex) const {
    const QTreeWidgetItem* node = FindActionNode(AIndex);
    // A missing row counts as unchecked, so an unknown index switches nothing on.
    return node && node->checkState(0) == Qt::Checked;
}

int TfrmLargeScaleCommand::CMAction() const {
    return FCMActionButtons->checkedId();
}

// An id without a button is ignored and the present mode stays. Checking one button unchecks the
// other through the group.
void TfrmLargeScaleCommand::SetCMAction(int AAction) {
    if (QAbstractButton* button = FCMActionButtons->button(AAction))
        button->setChecked(true);
}

std::vector<uint16_t> TfrmLargeScaleCommand::TileIds(const TTileListView& AList) {
    // Every row was checked to fit 16 bits when it was dropped.
    const std::vector<int32_t>& ids = AList.TileModel()->Ids();
    return std::vector<uint16_t>(ids.begin(), ids.end());
}

// Copies the state of the whole window, unchecked actions included: each group starts with its own
// on/off flag, and its values are filled in regardless. The result does not follow later edits.
TLargeScaleSettings TfrmLargeScaleCommand::Settings() const {
    TLargeScaleSettings settings;
    settings.Areas = FAreaEditor->Areas();
    settings.CopyMove = {ActionChecked(0), uint8_t(CMAction()), seCMOffsetX->value(), seCMOffsetY->value(),
                         cbCMEraseTarget->isChecked()};
    // The three casts are lossless because the fields are limited to -128 to 127.
    settings.Altitude = {ActionChecked(1), rbSetTerrainAltitude->isChecked(),
                         int8_t(seTerrainAltitude1->value()), int8_t(seTerrainAltitude2->value()),
                         int8_t(seRelativeAltitude->value())};
    settings.DrawTerrain = {ActionChecked(2), TileIds(*vdtTerrainTiles)};
    settings.DeleteStatics = {ActionChecked(3), TileIds(*vdtDeleteStaticsTiles),
                              int8_t(seDeleteStaticsZ1->value()), int8_t(seDeleteStaticsZ2->value())};
    using TPlacement = TLargeScaleSettings::TPlacement;
    // The percentage is at most 100 and fits a byte. The nested choice tests OnZ first, then
    // OnTerrain, and leaves OnTop for the rest; the height is stored in every case, not just for
    // OnZ.
    settings.InsertStatics = {ActionChecked(4), TileIds(*vdtInsertStaticsTiles),
                              uint8_t(seStaticsProbability->value()),
                              rbPlaceStaticsOnZ->isChecked()         ? TPlacement::OnZ
                              : rbPlaceStaticsOnTerrain->isChecked() ? TPlacement::OnTerrain
                                                                     : TPlacement::OnTop,
                              int8_t(seInsertStaticsZ->value())};
    return settings;
}

void TfrmLargeScaleCommand::FormShow() {
    TOwnedWindow::FormShow();
}

void TfrmLargeScaleCommand::btnCloseClick() {
    close();
}

void TfrmLargeScaleCommand::btnExecuteClick() {
    // One snapshot serves both the checks and the packet, so what was checked is what is sent.
    const TLargeScaleSettings settings = Settings();
    // With no area there is nothing to work on; the window stays open so that one can be added.
    if (settings.Areas.empty())
        return;
    // A longer list would wrap its 16-bit count and the server would misread everything after it.
    if (!LargeScaleTileListsFit(settings)) {
        ShowMessageDialog(
            TMessageKind::Error, windowTitle(),
            QStringLiteral("Список тайлов слишком длинный: в списке может быть не более %1 тайлов.")
                .arg(kMaxLargeScaleTiles));
        return;
    }
    std::unique_ptr<TPacket> packet = BuildLargeScalePacket(settings);
    // No packet means nothing to send, and the window stays open with its settings.
    if (!packet)
        return;
    // The compressed packet takes over the built one, and Send takes over the compressed one, so
    // packet is empty after this and must not be used again.
    if (FContext.Send)
        FContext.Send(std::make_unique<TCompressedPacket>(std::move(packet)));
    close();
}

void TfrmLargeScaleCommand::vstActionsChange() {
    // An empty selection keeps the current page on show.
    const QList<QTreeWidgetItem*> selected = vstActions->selectedItems();
    if (selected.isEmpty())
        return;
    // The added one makes room for the area page: index -1 gives page 0, index 4 gives page 5.
    nbActions->setCurrentIndex(selected.first()->data(0, kIndexRole).toInt() + 1);
}

void TfrmLargeScaleCommand::vstActionsChecked(QTreeWidgetItem* ANode) {
    // itemChanged reports changes to any row, but the picture depends only on the check of copy or
    // move, index 0, so the others cause no repaint.
    if (ANode && ANode->data(0, kIndexRole).toInt() == 0)
        FAreaEditor->pbArea->update();
}

// Shifts both corners alike, so the size stays the same. An area from (10, 20) to (14, 22) with
// offset (5, -3) becomes (15, 17) to (19, 19). Going through AreaPixels gives the target the same
// scale as the area it belongs to.
QRect TfrmLargeScaleCommand::TargetPixels(const TRect32& AArea, int32_t AOffsetX, int32_t AOffsetY) {
    return TAreaEditor::AreaPixels(
        {AArea.Left + AOffsetX, AArea.Top + AOffsetY, AArea.Right + AOffsetX, AArea.Bottom + AOffsetY});
}

// Called back by the area editor while it paints, once for the area passed in. The target position
// is computed from the offset fields at that moment, which is why changing them requests a
// repaint.
void TfrmLargeScaleCommand::PaintTarget(QPainter& APainter, const TRect32& AArea) {
    if (!ActionChecked(0))
        return;
    // The area editor has set the pen's width and style for this area's row; the next area gets
    // its own colours back.
    APainter.save();
    QPen pen = APainter.pen();
    pen.setColor(QColor(0, 0, 0xFF));
    APainter.setPen(pen);
    APainter.setBrush(QBrush(QColor(0, 0, 0x80), Qt::BDiagPattern));
    // With a one-pixel pen drawRect covers one pixel more than the given width and height, so both
    // are reduced by one: a target 8 pixels wide is drawn as 7 and covers 8. An empty target is
    // skipped, since the reduction would give it a negative size.
    if (const QRect pixels = TargetPixels(AArea, seCMOffsetX->value(), seCMOffsetY->value());
        !pixels.isEmpty())
        APainter.drawRect(pixels.adjusted(0, 0, -1, -1));
    APainter.restore();
}

bool TfrmLargeScaleCommand::AcceptsDrag(const TTileListView& ATarget, const QObject* ASource,
                                        const QMimeData& AData) {
    // A drag from another application has no source object and is refused. So is one from the
    // target list itself, which would append its own tiles again. The source must also be marked
    // as a tile list, and the data must hold tile ids.
    return ASource && ASource != &ATarget && ASource->property(TTileListView::kTileSourceProperty).toBool() &&
           AData.hasFormat(QLatin1String(kTileIdMimeType));
}

void TfrmLargeScaleCommand::DropTiles(TTileListView& ATarget, const QMimeData& AData) {
    // The terrain list is told apart by its address; the two other lists both take statics.
    const bool terrain = &ATarget == vdtTerrainTiles;
    std::vector<int32_t> taken;
    for (const int32_t id : TileIdsOf(AData)) {
        // Cutting a wider id to 16 bits would make it another tile.
        if (id < 0 || id > 0xFFFF)
            continue;
        // Keeps an id only when its kind matches the list. Tile 3 is terrain, so the terrain list
        // takes it (true equals true) and a statics list skips it (true against false). A mixed
        // drop is thus taken in part, without a message.
        if ((id < kFirstStaticID) == terrain)
            taken.push_back(id);
    }
    ATarget.TileModel()->Append(taken);
}

void TfrmLargeScaleCommand::DeleteSelectedRows(TTileListView& AList) {
    const std::vector<int> rows = AList.SelectedRows();
    // Works on a copy, so the model changes once, in SetIds, and the selected row numbers stay
    // valid during the loop.
    std::vector<int32_t> ids = AList.TileModel()->Ids();
    // Goes from the last row to the first, because each erase moves the later ids down. With rows
    // 1 and 3 of five selected, 3 goes first and 1 still points at the right id; the other way
    // round, the id from row 4 would be lost. This relies on SelectedRows being in ascending
    // order.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        ids.erase(ids.begin() + *row);
    AList.TileModel()->SetIds(std::move(ids));
}

// Gives null for an object that is not one of the three viewports, which eventFilter passes on
// untouched.
TTileListView* TfrmLargeScaleCommand::ListOfViewport(QObject* AViewport) const {
    for (TTileListView* list : {vdtTerrainTiles, vdtDeleteStaticsTiles, vdtInsertStaticsTiles})
        if (list->viewport() == AViewport)
            return list;
    return nullptr;
}

// Returning true keeps an event from the list, so its built-in drop handling does not run as well
// and the rows come solely from DropTiles.
bool TfrmLargeScaleCommand::eventFilter(QObject* AWatched, QEvent* AEvent) {
    TTileListView* list = ListOfViewport(AWatched);
    if (!list)
        return QWidget::eventFilter(AWatched, AEvent);
    switch (AEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // In Qt the drag enter and drag move events derive from QDropEvent, so one cast covers all
        // three cases.
        auto* drop = static_cast<QDropEvent*>(AEvent);
        // Tested again for move and drop, not just on entering, so the final drop depends on its
        // own data.
        if (!AcceptsDrag(*list, drop->source(), *drop->mimeData())) {
            drop->ignore();
            return true;
        }
        if (AEvent->type() == QEvent::Drop) {
            DropTiles(*list, *drop->mimeData());
            // Reports a copy whatever was proposed, because an item view that started a drag
            // removes its rows when the result is a move.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            // The enter event has to be accepted, or the move and drop events that follow would
            // not be delivered.
            drop->acceptProposedAction();
        }
        return true;
    }
    default:
        return QWidget::eventFilter(AWatched, AEvent);
    }
}

void TfrmLargeScaleCommand::btnGrabOffsetClick() {
    // Not exec(): no nested loop, which a connection ending meanwhile could not leave.
    pmSelectOffset->popup(QCursor::pos());
}

void TfrmLargeScaleCommand::mnuSelectTopLeftClick(QAction* ASender) {
    // Without a selection source no pick could ever arrive, so the window must not be minimised to
    // wait for one.
    if (!FContext.Selection || !ASender)
        return;
    FGrabCorner = TCorner(ASender->data().toInt());
    // The listener is this object paired with its method; removal in GrabOffset and in the
    // destructor has to name the same pair. The handler then returns at once, and the work
    // continues when an item is picked.
    FContext.Selection->AddSelectionListener({this, &TfrmLargeScaleCommand::GrabOffset});
    FGrabPending = true;
    // Saved before minimising, since GrabOffset would otherwise restore the window to its
    // minimised state.
    FSavedWindowState = windowState();
    showMinimized();
    FContext.Selection->ActivateSelectTool();
}

void TfrmLargeScaleCommand::GrabOffset(TWorldItem* AItem) {
    // A selection without an item does not end the wait: the listener stays and the next pick is
    // tried.
    if (!AItem)
        return;
    const TAreaEditor& editor = *FAreaEditor;
    const int x1 = editor.seX1->value(), x2 = editor.seX2->value();
    const int y1 = editor.seY1->value(), y2 = editor.seY2->value();
    // Splits the corner into two independent sides, so four corners need just two tests: TopRight
    // sets right alone, BottomRight sets both.
    const bool right = FGrabCorner == TopRight || FGrabCorner == BottomRight;
    const bool bottom = FGrabCorner == BottomLeft || FGrabCorner == BottomRight;
    // The fields may hold the two ends in either order, so the side is found by size and not by
    // field. With 30 and 10 in them, the right side is 30 and the left is 10.
    const int cornerX = right ? std::max(x1, x2) : std::min(x1, x2);
    const int cornerY = bottom ? std::max(y1, y2) : std::min(y1, y2);
    // The offset leads from the chosen corner to the picked item: a corner at 30 and an item at 50
    // give 20. The fields clamp it to the map size either way, and a changed value also repaints
    // the targets.
    seCMOffsetX->setValue(AItem->X() - cornerX);
    seCMOffsetY->setValue(AItem->Y() - cornerY);
    // One pick is enough; if the listener stayed, later selections would go on overwriting the
    // offset.
    if (FContext.Selection)
        FContext.Selection->RemoveSelectionListener({this, &TfrmLargeScaleCommand::GrabOffset});
    // Tells the destructor that no listener is left to remove.
    FGrabPending = false;
    setWindowState(FSavedWindowState);
}
