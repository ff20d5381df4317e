/*
 * Keeps the tile list in step with the two check boxes, the name filter and the group tree, and
 * adds an id search and hints to it. FillTileList is where these inputs meet: with a box checked
 * it lists a range of ids, otherwise the tiles of the selected groups. Control changes arrive as
 * signals, while geometry, typed keys, hints and focus changes come through eventFilter. The
 * widgets have no layout, so PlaceComponents computes their positions again whenever the page, a
 * splitter or the random box moves or resizes.
 */
#include "ui/tiles/tile_browser.h"

#include "gamedata/game_resource_manager.h"
#include "platform/cp1251.h"
#include "platform/message_dialog.h"
#include "render/tile_id_list_model.h"
#include "render/tile_preview_cache.h"
#include "ui/tiles/tile_group_item.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tiles/tile_row_delegate.h"
#include "world/tile_catalog.h"
#include "world/tile_list_id.h"

#include <QAction>
#include <QCheckBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>

namespace {

constexpr int kMargin = 4;
constexpr int kFilterTop = 26;
constexpr int kFilterLabelWidth = 44;
constexpr int kGroupsTop = 52;
constexpr int kSearchInset = 8;
constexpr int kSearchWidth = 80;

const QString kInvalidIdText = QStringLiteral("Указан не коректный ID тайла.");
const QString kNotFoundText =
    QStringLiteral("Тайл с указанным ID не был найден.\r\nПроверте конфликты настроек фильтров.");

// The first key must be "$" or a decimal digit; a hex letter is accepted only once the search is
// open. Keys that yield no text, such as the arrows, fail the size test.
bool isSearchStart(const QString& AText) {
    return AText.size() == 1 && (AText[0] == u'$' || (AText[0] >= u'0' && AText[0] <= u'9'));
}

// Lower case passes as well, because the field turns its text to upper case only after the key has
// been taken.
bool isSearchCharacter(QChar AChar) {
    const char16_t c = AChar.unicode();
    return c == u'\b' || c == u'$' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') ||
           (c >= u'a' && c <= u'f') || c == u'S' || c == u'T' || c == u's' || c == u't';
}

} // namespace

// The preview cache has to exist before CreateComponents, which hands the delegate a raw pointer
// to it. Without game resources FCatalog stays null, and both fill modes test for that. Page,
// Terrain and Statics are required, while the splitters and the auto-hide parts may be null.
TTileBrowser::TTileBrowser(const TTileBrowserContext& AContext) : FContext(AContext) {
    if (FContext.GameResources) {
        FCatalog = std::make_unique<TTileCatalog>(FContext.GameResources->Art(),
                                                  FContext.GameResources->Tiledata(), FContext.MaxStaticID);
    }
    FPreviews = std::make_unique<TTilePreviewCache>(FContext.GameResources ? &FContext.GameResources->Art()
                                                                           : nullptr);
    CreateComponents();
    PlaceComponents();
}

// Defined here because the header only declares the catalog and cache types, and unique_ptr needs
// the complete types to delete them.
TTileBrowser::~TTileBrowser() = default;

void TTileBrowser::CreateComponents() {
    QWidget* page = FContext.Page;
    lblFilter = new QLabel(QStringLiteral("Фильтр:"), page);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    edFilter = new QLineEdit(page);
    edFilter->setObjectName(QStringLiteral("edFilter"));

    tvGroups = new QTreeWidget(page);
    tvGroups->setObjectName(QStringLiteral("tvGroups"));
    tvGroups->setHeaderHidden(true);
    tvGroups->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvGroups->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvGroups->setSelectionBehavior(QAbstractItemView::SelectRows);

    vdtTiles = new TTileListView(page);
    vdtTiles->setObjectName(QStringLiteral("vdtTiles"));
    vdtTiles->setToolTip(QStringLiteral("-"));
    FModel =
        new TTileIdListModel(FContext.GameResources ? &FContext.GameResources->Tiledata() : nullptr, this);
    vdtTiles->SetTileModel(FModel);
    FDelegate =
        new TTileRowDelegate({FPreviews.get(), FContext.LightSourceTiles, FContext.LightSourceMarker}, this);
    vdtTiles->setItemDelegate(FDelegate);
    vdtTiles->setContextMenuPolicy(Qt::CustomContextMenu);

    // As a child of the list the field floats above the rows, and its position is given in the
    // list's coordinates. It stays hidden until a search key is typed.
    edSearchID = new QLineEdit(vdtTiles);
    edSearchID->setObjectName(QStringLiteral("edSearchID"));
    edSearchID->setToolTip(QStringLiteral("Append S or T to restrict the search to Statics or Terrain."));
    edSearchID->hide();

    pmTileList = new QMenu(vdtTiles);
    pmTileList->setObjectName(QStringLiteral("pmTileList"));
    mnuAddToRandom = new QAction(QStringLiteral("Выбор"), pmTileList);
    mnuAddToRandom->setObjectName(QStringLiteral("mnuAddToRandom"));
    pmTileList->addAction(mnuAddToRandom);

    // toggled, not clicked: restoring the stored settings refills the list as a click does.
    connect(FContext.Terrain, &QCheckBox::toggled, this, [this] { BoxChanged(FContext.Terrain); });
    connect(FContext.Statics, &QCheckBox::toggled, this, [this] { BoxChanged(FContext.Statics); });
    // editingFinished comes with Enter or the loss of focus, so the list is not refilled at every
    // key.
    connect(edFilter, &QLineEdit::editingFinished, this, [this] { FillTileList(); });
    connect(tvGroups, &QTreeWidget::itemSelectionChanged, this, [this] { tvGroupsSelectionChanged(); });
    connect(vdtTiles, &TTileListView::RowsClicked, this, &TTileBrowser::TileListClicked);
    // A popup, not a modal loop of its own.
    connect(vdtTiles, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { pmTileList->popup(vdtTiles->viewport()->mapToGlobal(APos)); });
    // Shows the typed id in upper case. setText does not raise textEdited, so this does not call
    // itself, but it does put the cursor at the end; the saved position keeps an edit in the
    // middle of the text in place.
    connect(edSearchID, &QLineEdit::textEdited, this, [this](const QString& AText) {
        const int cursor = edSearchID->cursorPosition();
        edSearchID->setText(AText.toUpper());
        edSearchID->setCursorPosition(cursor);
    });

    // The splitters are optional, hence the null test below.
    for (QObject* watched :
         {static_cast<QObject*>(FContext.Page), static_cast<QObject*>(FContext.GroupSplitter),
          static_cast<QObject*>(FContext.TileSplitter), static_cast<QObject*>(vdtTiles),
          static_cast<QObject*>(vdtTiles->viewport()), static_cast<QObject*>(edSearchID)})
        if (watched)
            watched->installEventFilter(this);
}

// Moves only the browser's own widgets. Of these just vdtTiles is watched, and its resize places
// the search field without leading back here.
void TTileBrowser::PlaceComponents() {
    const int width = FContext.Page->width();
    lblFilter->setGeometry(kMargin, kFilterTop + 3, kFilterLabelWidth, lblFilter->sizeHint().height());
    edFilter->setGeometry(kMargin + kFilterLabelWidth, kFilterTop, width - 2 * kMargin - kFilterLabelWidth,
                          edFilter->sizeHint().height());
    const QRect groupSplitter = FContext.GroupSplitter ? FContext.GroupSplitter->geometry() : QRect();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A splitter at y 200
    // with height 5 has its bottom at 204, so the tiles start at 205 and the group tree gets 200 -
    // 52 = 148 pixels.
    const int tilesTop = groupSplitter.isValid() ? groupSplitter.bottom() + 1 : kGroupsTop;
    const int tilesBottom = FRandomBox              ? FRandomBox->y()
                            : FContext.TileSplitter ? FContext.TileSplitter->y()
                                                    : FContext.Page->height();
    tvGroups->setGeometry(
        0, kGroupsTop, width,
        std::max(0, (groupSplitter.isValid() ? groupSplitter.y() : kGroupsTop) - kGroupsTop));
    // The minimum height wins over the space available, so on a low page the list reaches below
    // tilesBottom.
    vdtTiles->setGeometry(0, tilesTop, width,
                          std::max(TTileListView::kMinimumHeight, tilesBottom - tilesTop));
}

void TTileBrowser::BoxChanged(QObject* ASender) {
    const bool anyChecked = FContext.Terrain->isChecked() || FContext.Statics->isChecked();
    // Auto-hide runs only when the splitter's enabled state equals anyChecked: a box is checked
    // while it is enabled, or none is while it is disabled. If checking the first box has disabled
    // the splitter, checking the second one therefore does not run it again.
    if (FContext.AutoHideGroupList && FContext.AutoHideGroupList->isChecked() && FContext.GroupSplitter &&
        anyChecked == FContext.GroupSplitter->isEnabled() && FContext.AutoHideGroupListClick)
        FContext.AutoHideGroupListClick(ASender);
    FillTileList();
}

void TTileBrowser::tvGroupsSelectionChanged() {
    // Tested before the loop, since afterwards both boxes are clear and the list would be filled
    // twice. With both checked, clearing Terrain first lists the statics, and clearing Statics
    // then fills the list from the groups.
    if (!FContext.Terrain->isChecked() && !FContext.Statics->isChecked())
        FillTileList();
    // Each uncheck runs that box's change handling, so the list ends in group mode.
    for (QCheckBox* box : {FContext.Terrain, FContext.Statics})
        if (box->isChecked())
            box->setChecked(false);
}

void TTileBrowser::FillTileList() {
    // The fill functions look at these bytes through a string_view, so the array has to live until
    // they return.
    const QByteArray filter = TTileCatalog::LowerFilter(edFilter->text());
    if (FContext.Terrain->isChecked() || FContext.Statics->isChecked())
        FillListMode(filter);
    else
        FillGroupMode(filter);
}

void TTileBrowser::FillListMode(const QByteArray& AFilter) {
    // Terrain ids lie below kFirstStaticID, here F, and statics start at F. With a MaxStaticID of
    // 100, Terrain alone gives 0 to F - 1, Statics alone F to F + 99, and both 0 to F + 99. At
    // least one box must be checked, or first would exceed last.
    const int32_t first = FContext.Terrain->isChecked() ? 0 : TTileCatalog::kFirstStaticID;
    const int32_t last =
        TTileCatalog::kFirstStaticID - 1 + (FContext.Statics->isChecked() ? FContext.MaxStaticID : 0);
    const int firstSelected = vdtTiles->FirstSelectedRow();
    // The id is kept instead of the row, because a refill can move the tile to another row. The -1
    // for no selection matches no id, as the range starts at 0 or above.
    const int32_t remembered = firstSelected >= 0 ? FModel->IdAt(firstSelected) : -1;

    std::vector<int32_t> ids;
    if (FCatalog && FContext.VisibleTiles)
        ids = FCatalog->ListRange(first, last, *FContext.VisibleTiles,
                                  std::string_view(AFilter.constData(), size_t(AFilter.size())));
    // The ids ascend, so the remembered one is found by halving.
    const auto found = std::lower_bound(ids.begin(), ids.end(), remembered);
    // Has to be worked out before ids is moved into the model. With ids 3, 7, 9 a remembered 7
    // gives row 1; a remembered 8 stops at 9, does not match and falls back to row 0.
    const int row = found != ids.end() && *found == remembered ? int(found - ids.begin()) : 0;
    FModel->SetIds(std::move(ids));
    vdtTiles->SelectRow(row);
}

// Fills the list from the selected groups in tree order. Unlike list mode it does not restore a
// selection, and with no group selected the list becomes empty.
void TTileBrowser::FillGroupMode(const QByteArray& AFilter) {
    std::vector<int32_t> ids;
    const std::string_view lower(AFilter.constData(), size_t(AFilter.size()));
    if (FCatalog && FContext.VisibleTiles) {
        // The selected nodes from the top of the tree down, each with its own depth.
        std::vector<const QTreeWidgetItem*> pending;
        for (int i = tvGroups->topLevelItemCount() - 1; i >= 0; --i)
            pending.push_back(tvGroups->topLevelItem(i));
        // Children are pushed last to first, so that they come off the stack from the top down:
        // for A with children B and C, followed by D, the order is A, B, C, D. Unselected nodes
        // are walked as well, since a selected one may lie beneath them. A sub-group that is
        // selected along with its parent can add its tiles twice, once for each.
        while (!pending.empty()) {
            const QTreeWidgetItem* item = pending.back();
            pending.pop_back();
            if (item->isSelected())
                if (const TTileGroupInfo* info = TTileGroupItem::InfoOf(item))
                    AddGroup(*item, info->Nodes, lower, ids);
            for (int i = item->childCount() - 1; i >= 0; --i)
                pending.push_back(item->child(i));
        }
    }
    FModel->SetIds(std::move(ids));
}

// Adds the accepted tiles of a group and then those of its sub-groups, down to ADepth levels: 0
// takes the group alone, 1 its children too, 2 also their children. The depth comes from the
// selected node, and the Nodes values of the sub-groups are not consulted. The caller must have
// checked FCatalog and VisibleTiles. Tiles keep their stored order, so unlike in list mode the ids
// need not ascend.
void TTileBrowser::AddGroup(const QTreeWidgetItem& AItem, int ADepth, std::string_view ALowerFilter,
                            std::vector<int32_t>& AIds) const {
    const TTileGroupInfo* info = TTileGroupItem::InfoOf(&AItem);
    if (!info)
        return;
    for (const int32_t id : info->Tiles)
        if (FCatalog->Accepts(id, *FContext.VisibleTiles, ALowerFilter))
            AIds.push_back(id);
    if (ADepth >= 1)
        for (int i = 0; i < AItem.childCount(); ++i)
            AddGroup(*AItem.child(i), ADepth - 1, ALowerFilter, AIds);
}

void TTileBrowser::SetRandomBox(QWidget* ABox) {
    FRandomBox = ABox;
    // The box can move while the splitter stays put, so it has to be watched itself.
    FRandomBox->installEventFilter(this);
    PlaceComponents();
}

bool TTileBrowser::SelectTileByID(int64_t AListID) {
    return vdtTiles->SelectTileByID(AListID);
}

std::optional<int32_t> TTileBrowser::FirstSelectedID() const {
    const int row = vdtTiles->FirstSelectedRow();
    if (row < 0)
        return std::nullopt;
    return FModel->IdAt(row);
}

TTileHintText TTileBrowser::HintOf(int32_t AListID) const {
    if (!FContext.GameResources)
        return {};
    return TileHintText(AListID, *FContext.GameResources->Tiledata().GetTileData(AListID));
}

bool TTileBrowser::eventFilter(QObject* AWatched, QEvent* AEvent) {
    const QEvent::Type type = AEvent->type();
    if (AWatched == FContext.Page || AWatched == FContext.GroupSplitter ||
        AWatched == FContext.TileSplitter || (FRandomBox && AWatched == FRandomBox)) {
        // These events are only observed and still reach their widget.
        if (type == QEvent::Resize || type == QEvent::Move)
            PlaceComponents();
    } else if (AWatched == vdtTiles) {
        if (type == QEvent::Resize) {
            const int height = edSearchID->sizeHint().height();
            // Anchored to the lower right corner: in a list of 300 by 400 a field 20 high goes to
            // x 300 - 8 - 80 = 212 and y 400 - 8 - 20 = 372.
            edSearchID->setGeometry(vdtTiles->width() - kSearchInset - kSearchWidth,
                                    vdtTiles->height() - kSearchInset - height, kSearchWidth, height);
        } else if (type == QEvent::KeyPress && isSearchStart(static_cast<QKeyEvent*>(AEvent)->text())) {
            OpenSearch(static_cast<QKeyEvent*>(AEvent)->text());
            // Consuming the key keeps it from the view's own type-to-find.
            return true;
        }
    } else if (AWatched == vdtTiles->viewport()) {
        if (type == QEvent::ToolTip)
            return ShowHint(AEvent);
        // Scrolling over the list also gives it the focus, so that a digit typed next opens the
        // search. The wheel event itself goes on to scroll.
        if (type == QEvent::Wheel && vdtTiles->focusPolicy() != Qt::NoFocus && vdtTiles->isEnabled())
            vdtTiles->setFocus(Qt::MouseFocusReason);
    } else if (AWatched == edSearchID) {
        if (type == QEvent::KeyPress)
            return SearchKey(AEvent);
        if (type == QEvent::FocusOut)
            CloseSearch();
    }
    return QObject::eventFilter(AWatched, AEvent);
}

// Returns true in every case, so the view's own tooltip handling does not run. The position is in
// viewport coordinates, as the event was sent to the viewport.
bool TTileBrowser::ShowHint(QEvent* AEvent) {
    auto* help = static_cast<QHelpEvent*>(AEvent);
    const QModelIndex index = vdtTiles->indexAt(help->pos());
    if (!index.isValid() || !FContext.GameResources) {
        QToolTip::hideText();
        return true;
    }
    FTileHint = HintOf(FModel->IdAt(index.row()));
    // Name and flags are escaped, because characters such as "<" or "&" would otherwise be read as
    // markup.
    const QString html =
        QStringLiteral("<p style=\"white-space:pre\"><b>%1</b></p><table><tr><td "
                       "width=\"140\"><i>%2</i></td></tr></table>")
            .arg(CP1251ToUTF8(FTileHint.Name).toHtmlEscaped(), FTileHint.Flags.toHtmlEscaped());
    QRect row = vdtTiles->visualRect(index);
    // Qt hides the tip when the cursor leaves this rectangle. Widening it from one cell to the
    // full row keeps the tip up while the mouse moves between columns.
    row.setLeft(0);
    row.setRight(vdtTiles->viewport()->width());
    QToolTip::showText(help->globalPos(), html, vdtTiles->viewport(), row, FTileHint.HideTimeMs());
    return true;
}

void TTileBrowser::OpenSearch(const QString& AFirst) {
    edSearchID->setText(AFirst);
    // Shown before it is focused, because a hidden widget cannot take the focus at once.
    edSearchID->show();
    edSearchID->setFocus(Qt::OtherFocusReason);
    edSearchID->setCursorPosition(int(AFirst.size()));
}

bool TTileBrowser::SearchKey(QEvent* AEvent) {
    auto* key = static_cast<QKeyEvent*>(AEvent);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        RunSearch();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        CloseSearch();
        return true;
    }
    const QString text = key->text();
    // True swallows the key. Keys without printable text, such as Backspace or the arrows, go on
    // to the field; "a" and "T" pass and "G" is dropped. Pasted text is not checked here, so
    // RunSearch still has to deal with an id that does not parse.
    return !text.isEmpty() && text[0].isPrint() && !isSearchCharacter(text[0]);
}

void TTileBrowser::RunSearch() {
    // Parsed before a message can open: a dialog that takes the focus makes the field close and
    // lose its text.
    const std::optional<int64_t> id = ParseTileSearch(edSearchID->text(), FContext.Terrain->isChecked());
    if (!id)
        ShowMessageDialog(TMessageKind::Error, QStringLiteral("Ошибка"), kInvalidIdText);
    else if (!SelectTileByID(*id))
        ShowMessageDialog(TMessageKind::Error, QStringLiteral("Ошибка"), kNotFoundText);
    CloseSearch();
    // Back on the list, the next digit or "$" starts a new search.
    vdtTiles->setFocus(Qt::OtherFocusReason);
}

// Hiding the focused field makes Qt move the focus, which can bring eventFilter back here; a
// second hide and clear change nothing.
void TTileBrowser::CloseSearch() {
    edSearchID->hide();
    edSearchID->clear();
}
