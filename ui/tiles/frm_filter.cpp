/*
 * Builds the filter window and answers, for one static at a time, whether the map view shows it.
 * The listed tiles live in three places, the hash set, the bit set and the model's rows, which
 * AddFilterTiles and SetTileIds update together; checked hues live in FHueFilter. Changes made by
 * the user end in MarkFilterStale, which asks the map view through the context to filter again.
 * The view then tests its statics with PassesFilter or with the function from FilterTest.
 */
#include "ui/tiles/frm_filter.h"

#include "gamedata/hue_provider.h"
#include "render/hue_filter_model.h"
#include "render/tile_id_list_model.h"
#include "render/tile_id_mime.h"
#include "ui/common/owner_window.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tiles/tile_row_delegate.h"
#include "ui/tools/frm_hue_settings.h"
#include "world/static_item.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

constexpr int kCheckWidth = 20;
constexpr int kColorWidth = 38;
constexpr int kNameWidth = 150;
constexpr int kWindowWidth = 240;

// The hue list's colour column: the hue's 32 colours one pixel each; the other columns as usual.
class THueRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override {
        if (AIndex.column() != THueFilterModel::ColumnColor) {
            QStyledItemDelegate::paint(APainter, AOption, AIndex);
            return;
        }
        // The option is copied because initStyleOption fills it with the index's own data.
        QStyleOptionViewItem option = AOption;
        initStyleOption(&option, AIndex);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        // The item background is drawn first, so that selection and hover lie under the colour
        // strip and don't cover it.
        if (style)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, APainter, widget);
        // The cast holds only while the view shows THueFilterModel directly; a proxy model between
        // them would break it.
        const auto* model = static_cast<const THueFilterModel*>(AIndex.model());
        const size_t row = size_t(AIndex.row());
        // A row without a hue keeps just its background.
        if (row < model->Nodes().size() && model->Nodes()[row].Hue)
            TfrmHueSettings::PaintHueStrip(*model->Nodes()[row].Hue, *APainter, option.rect, 1);
    }
};

// AParent must not be null, since its style supplies the icon.
QToolButton* speedButton(QWidget* AParent, const char* AName, QStyle::StandardPixmap AIcon,
                         const QString& AHint) {
    auto* button = new QToolButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->setIcon(AParent->style()->standardIcon(AIcon));
    button->setToolTip(AHint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The tile bits cover list ids 0 to 0x13FFF: 0x4000 terrain ids followed by 0x10000 statics,
// 0x14000 bits in all. The hue bits number one more than the hue count, so without a hue provider
// there is a single bit, for hue 0.
TfrmFilter::TfrmFilter(const TFilterContext& AContext, QWidget* AParent)
    : QWidget(AParent, Qt::Tool), FContext(AContext),
      FHueFilter(uint64_t(AContext.Hues ? AContext.Hues->GetCount() : 0) + 1),
      FTileBits(uint64_t(kFirstStaticID) + 0x10000) {
    setObjectName(QStringLiteral("frmFilter"));
    setWindowTitle(QStringLiteral("Фильтр"));
    // Shown when the tile list takes the focus: activating it would take the focus from there.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Both models must exist before CreateComponents, which attaches them to the views. The hue
    // callback in turn uses cbHueFilter, which exists only after that call.
    FTileModel = new TTileIdListModel(FContext.Tiledata, this);
    FHueModel = new THueFilterModel(
        FContext.Hues, FHueFilter, [this](int32_t AHue, bool AChecked) { vdtHuesChecked(AHue, AChecked); },
        this);
    CreateComponents();
    resize(kWindowWidth, 600);
}

TfrmFilter::~TfrmFilter() = default;

void TfrmFilter::CreateComponents() {
    rgFilterType = new QGroupBox(QStringLiteral("Правило фильтра"), this);
    rgFilterType->setObjectName(QStringLiteral("rgFilterType"));
    FFilterRuleButtons = new QButtonGroup(rgFilterType);
    auto* ruleLayout = new QHBoxLayout(rgFilterType);
    const QString ruleTexts[] = {QStringLiteral("Исключающий"), QStringLiteral("Включающий")};
    // The button ids are the TFilterRule values, so checkedId() is the rule itself; ruleTexts must
    // keep the same order.
    for (int rule = frExclusive; rule <= frInclusive; ++rule) {
        auto* button = new QRadioButton(ruleTexts[rule], rgFilterType);
        FFilterRuleButtons->addButton(button, rule);
        ruleLayout->addWidget(button);
    }
    FFilterRuleButtons->button(frExclusive)->setChecked(true);

    // Made without a parent; the splitter adopts both group boxes further down.
    GroupBox1 = new QGroupBox(QStringLiteral("Фильтрация тайлов"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    cbTileFilter = new QCheckBox(QStringLiteral("Использовать фильтрацию"), GroupBox1);
    cbTileFilter->setObjectName(QStringLiteral("cbTileFilter"));
    Label1 = new QLabel(
        QStringLiteral("Чтобы добавить статику - перетащите их в список ниже из списка тайлов."), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    vdtFilter = new TTileListView(GroupBox1);
    vdtFilter->setObjectName(QStringLiteral("vdtFilter"));
    vdtFilter->SetTileModel(FTileModel);
    vdtFilter->setItemDelegate(new TTileRowDelegate({FContext.Previews, nullptr, {}}, vdtFilter));
    vdtFilter->header()->setSectionsMovable(true);
    vdtFilter->setAcceptDrops(true);
    vdtFilter->setDragDropMode(QAbstractItemView::DragDrop);
    // Qt delivers an item view's drag and drop events to its viewport, so the filter goes there
    // and not on the view.
    vdtFilter->viewport()->installEventFilter(this);
    btnDelete =
        speedButton(GroupBox1, "btnDelete", QStyle::SP_TrashIcon, QStringLiteral("Удалить выделенные"));
    btnClear =
        speedButton(GroupBox1, "btnClear", QStyle::SP_DialogResetButton, QStringLiteral("Очистить список"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnClear);
    auto* tileLayout = new QVBoxLayout(GroupBox1);
    tileLayout->addWidget(cbTileFilter);
    tileLayout->addWidget(Label1);
    tileLayout->addWidget(vdtFilter, 1);
    tileLayout->addLayout(buttons);

    GroupBox2 = new QGroupBox(QStringLiteral("Фильтрация цветов"));
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    cbHueFilter = new QCheckBox(QStringLiteral("Использовать фильтрацию"), GroupBox2);
    cbHueFilter->setObjectName(QStringLiteral("cbHueFilter"));
    vdtHues = new QTreeView(GroupBox2);
    vdtHues->setObjectName(QStringLiteral("vdtHues"));
    vdtHues->setRootIsDecorated(false);
    vdtHues->setItemsExpandable(false);
    vdtHues->setUniformRowHeights(true);
    vdtHues->setSelectionBehavior(QAbstractItemView::SelectRows);
    vdtHues->setModel(FHueModel);
    vdtHues->setItemDelegate(new THueRowDelegate(vdtHues));
    vdtHues->header()->resizeSection(THueFilterModel::ColumnCheck, kCheckWidth);
    vdtHues->header()->resizeSection(THueFilterModel::ColumnColor, kColorWidth);
    vdtHues->header()->resizeSection(THueFilterModel::ColumnName, kNameWidth);
    vdtHues->setContextMenuPolicy(Qt::CustomContextMenu);
    pmHues = new QMenu(vdtHues);
    pmHues->setObjectName(QStringLiteral("pmHues"));
    mnuCheckHues = pmHues->addAction(QStringLiteral("Отметить все цвета"));
    mnuCheckHues->setObjectName(QStringLiteral("mnuCheckHues"));
    mnuUncheckHues = pmHues->addAction(QStringLiteral("Удалить все цвета"));
    mnuUncheckHues->setObjectName(QStringLiteral("mnuUncheckHues"));
    auto* hueLayout = new QVBoxLayout(GroupBox2);
    hueLayout->addWidget(cbHueFilter);
    hueLayout->addWidget(vdtHues, 1);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(GroupBox1);
    Splitter1->addWidget(GroupBox2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgFilterType);
    layout->addWidget(Splitter1, 1);

    // Connected after the initial states are set, so building the window doesn't ask the map view
    // to filter.
    connect(FFilterRuleButtons, &QButtonGroup::idClicked, this, [this] { MarkFilterStale(); });
    connect(cbTileFilter, &QCheckBox::toggled, this, [this] { MarkFilterStale(); });
    connect(cbHueFilter, &QCheckBox::toggled, this, [this] { MarkFilterStale(); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnClear, &QToolButton::clicked, this, [this] { btnClearClick(); });
    // A popup, not a modal loop of its own.
    connect(vdtHues, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { pmHues->popup(vdtHues->viewport()->mapToGlobal(APos)); });
    connect(mnuCheckHues, &QAction::triggered, this, [this] { FHueModel->SetAllChecked(true); });
    connect(mnuUncheckHues, &QAction::triggered, this, [this] { FHueModel->SetAllChecked(false); });
}

// Reads the rule and both check boxes on each call; FilterTest suits long passes better.
bool TfrmFilter::PassesFilter(const TStaticItem& AItem) const {
    return Passes(AItem, FilterRule() == frInclusive, cbTileFilter->isChecked(), cbHueFilter->isChecked());
}

std::function<bool(const TStaticItem&)> TfrmFilter::FilterTest() const {
    // Asking the buttons costs more than the test itself, and a pass asks for every static.
    return [this, inclusive = FilterRule() == frInclusive, byTile = cbTileFilter->isChecked(),
            byHue = cbHueFilter->isChecked()](const TStaticItem& AItem) {
        // Only the switches were copied. The tile and hue lists are read through the window at
        // each call, so changes to them count at once.
        return Passes(AItem, inclusive, byTile, byHue);
    };
}

// Each active test compares "is listed" with "rule is inclusive". Tile 5 has list id 0x4005: if
// that is listed, the inclusive rule gives true == true and shows it, the exclusive rule false ==
// true and hides it. With both tests on, a static must pass both, so the inclusive rule needs a
// listed tile and a checked hue, the exclusive rule neither. With both off, everything passes.
bool TfrmFilter::Passes(const TStaticItem& AItem, bool AInclusive, bool AByTile, bool AByHue) const {
    bool result = true;
    if (AByTile)
        // A static shows the tile it stores: no virtual call, whose read costs a pass a cache line
        // per static.
        result = AInclusive == ListsTile(AItem.TileID() + kFirstStaticID);
    if (result && AByHue)
        result = AInclusive == FHueFilter.Get(AItem.Hue());
    return result;
}

// Ids inside the bit range are answered by the bit set alone; the hash set serves ids outside it,
// including negative ones, which would become huge indexes when cast.
bool TfrmFilter::ListsTile(int32_t AListID) const {
    if (AListID >= 0 && uint64_t(AListID) < FTileBits.Size())
        return FTileBits.Get(uint64_t(AListID));
    return FTileIds.contains(AListID);
}

void TfrmFilter::AddFilterTile(int32_t AListID) {
    AddFilterTiles(std::span<const int32_t>(&AListID, 1));
}

// The insert reports whether the id was new, which skips ids already listed as well as repeats
// within AIds. Only the new ones reach the model, in the given order and in a single append.
// Callers mark the filter stale themselves.
void TfrmFilter::AddFilterTiles(std::span<const int32_t> AIds) {
    std::vector<int32_t> added;
    for (const int32_t id : AIds)
        if (id >= kFirstStaticID && FTileIds.insert(id).second) {
            FTileBits.Set(uint64_t(id));
            added.push_back(id);
        }
    FTileModel->Append(added);
}

bool TfrmFilter::DropTiles(const QMimeData& AData) {
    // Only the tile lists' own format is read: whole 32-bit list ids, nothing of another layout.
    std::vector<int32_t> statics = TileIdsOf(AData);
    // A drag may mix terrain and statics; only the statics are kept, and a drag of terrain alone
    // changes nothing.
    std::erase_if(statics, [](int32_t AID) { return AID < kFirstStaticID; });
    if (statics.empty())
        return false;
    // True is returned even when the ids were all listed before, because the drag did carry
    // statics.
    AddFilterTiles(statics);
    // Checking the box signals a change only if it was off, so the explicit call below is needed
    // for when it was already on.
    cbTileFilter->setChecked(true);
    MarkFilterStale();
    return true;
}

void TfrmFilter::AddFilterHue(uint16_t AHue) {
    const int row = FHueModel->RowOf(AHue);
    if (row < 0)
        return;
    // Set through the model, not in FHueFilter directly, so that the row's check mark is changed
    // too.
    FHueModel->setData(FHueModel->index(row, THueFilterModel::ColumnCheck), Qt::Checked, Qt::CheckStateRole);
    SelectHueNode(AHue);
}

void TfrmFilter::SelectHueNode(uint16_t AHue) {
    const int row = FHueModel->RowOf(AHue);
    if (row < 0)
        return;
    const QModelIndex index = FHueModel->index(row, 0);
    // The Rows flag widens the index of column 0 to the whole row, and ClearAndSelect drops any
    // earlier selection.
    vdtHues->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    vdtHues->scrollTo(index);
}

int TfrmFilter::FilterRule() const {
    return FFilterRuleButtons->checkedId();
}

// Clicks the button instead of checking it, because idClicked follows clicks only and the map view
// would otherwise not be told. A number that is no rule finds no button and is ignored.
void TfrmFilter::SetFilterRule(int ARule) {
    if (QAbstractButton* button = FFilterRuleButtons->button(ARule))
        button->click();
}

// The frame starts kPlacementOffset left of and above the top of the edge and is as tall as the
// edge is long. An edge from (300, 100) to (300, 700) with width 240 gives a frame at (292, 92) of
// 240 by 600.
QRect TfrmFilter::Placement(QPoint AP1, QPoint AP2, int AWidth) {
    return {AP1.x() - kPlacementOffset, AP1.y() - kPlacementOffset, AWidth, AP2.y() - AP1.y()};
}

void TfrmFilter::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window; placing the window then would undo where the user moved it.
    if (!AEvent->spontaneous())
        FormShow();
}

// Runs at each show made by the program: the window returns to the panel's side with the panel's
// height but keeps its own width.
void TfrmFilter::FormShow() {
    if (QWidget* panel = FContext.LeftPanel) {
        const QRect frame = Placement(panel->mapToGlobal(QPoint(panel->width(), 0)),
                                      panel->mapToGlobal(QPoint(panel->width(), panel->height())), width());
        move(frame.topLeft());
        resize(frame.width(), frame.height());
    }
    if (FContext.OwnerWindow)
        SetOwnerWindow(*this, FContext.OwnerWindow);
}

// Takes over drag and drop on the tile list; returning true keeps the view's own handling from
// running as well.
bool TfrmFilter::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched != vdtFilter->viewport())
        return QWidget::eventFilter(AWatched, AEvent);
    switch (AEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Enter and move events both derive from QDropEvent, so one cast serves the two.
        auto* drag = static_cast<QDropEvent*>(AEvent);
        // Drags that start in this list are refused, since their tiles are listed already.
        if (drag->source() != vdtFilter && drag->mimeData()->hasFormat(QLatin1String(kTileIdMimeType)))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(AEvent);
        if (drop->source() != vdtFilter) {
            DropTiles(*drop->mimeData());
            // Reported as a copy so that the source list doesn't take it for a move and remove the
            // dragged rows.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return QWidget::eventFilter(AWatched, AEvent);
    }
}

// Replaces the whole list in all three places. The model comes last because moving AIds into it
// leaves nothing dependable to read afterwards.
void TfrmFilter::SetTileIds(std::vector<int32_t> AIds) {
    FTileIds = std::unordered_set<int32_t>(AIds.begin(), AIds.end());
    FTileBits.SetAll(false);
    // The bits were cleared just before, so none of the former ids linger; negative ids have no
    // bit and stay in the hash set only.
    for (const int32_t id : AIds)
        if (id >= 0)
            FTileBits.Set(uint64_t(id));
    FTileModel->SetIds(std::move(AIds));
}

void TfrmFilter::btnDeleteClick() {
    // The binary search needs these row numbers in ascending order.
    const std::vector<int> rows = vdtFilter->SelectedRows();
    std::vector<int32_t> kept;
    // A reference to the model's own ids, so the rows to keep are gathered in a separate vector
    // before SetTileIds replaces them. Selecting row 1 of three keeps rows 0 and 2 in their order.
    const std::vector<int32_t>& ids = FTileModel->Ids();
    for (size_t row = 0; row < ids.size(); ++row)
        if (!std::binary_search(rows.begin(), rows.end(), int(row)))
            kept.push_back(ids[row]);
    SetTileIds(std::move(kept));
    MarkFilterStale();
}

// The tile check box stays as it is: with it checked and the inclusive rule, an empty list hides
// all statics.
void TfrmFilter::btnClearClick() {
    SetTileIds({});
    MarkFilterStale();
}

// Unchecking a hue switches the hue filter on just as checking one does. The bit is set first,
// because checking the box may already trigger a new filter pass.
void TfrmFilter::vdtHuesChecked(int32_t AHue, bool AChecked) {
    FHueFilter.Set(uint64_t(AHue), AChecked);
    cbHueFilter->setChecked(true);
    MarkFilterStale();
}

// The one way from this window to the map view; without the hook, changes are kept but nobody is
// told.
void TfrmFilter::MarkFilterStale() {
    if (FContext.MarkFilterStale)
        FContext.MarkFilterStale();
}
