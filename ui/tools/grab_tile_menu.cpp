/*
 * Builds a context menu whose entries pass properties of the item under the cursor to other
 * windows. Showing the menu sets the open state and enables the entries that suit the item;
 * choosing one fetches the item and the target windows afresh through the context's hooks. The
 * open state ends one event loop pass after the menu hides, and the owner is then told through
 * Closed. No item or window pointer is kept between these steps.
 */
#include "ui/tools/grab_tile_menu.h"

#include "ui/tiles/frm_filter.h"
#include "ui/tools/frm_hue_settings.h"
#include "ui/tools/frm_virtual_layer.h"
#include "world/static_item.h"
#include "world/tile_list_id.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace {

// An unset hook turns the call into nothing, so the entries need no checks of their own.
template <class THook, class... TArgs> void call(const THook& AHook, TArgs&&... AArgs) {
    if (AHook)
        AHook(std::forward<TArgs>(AArgs)...);
}

// An unset hook and a window that is gone both come out as null, which callers test once.
template <class TWindow> TWindow* windowOf(const std::function<TWindow*()>& AHook) {
    return AHook ? AHook() : nullptr;
}

} // namespace

TGrabTileMenu::TGrabTileMenu(TGrabTileMenuContext AContext, QWidget* AOwner)
    : QObject(AOwner), FContext(std::move(AContext)) {
    pmGrabTileInfo = new QMenu(AOwner);
    pmGrabTileInfo->setObjectName(QStringLiteral("pmGrabTileInfo"));
    // Ties a new action to its handler through a member pointer. With this as the connection's
    // context, Qt drops the connection when this object goes, even if the menu outlives it.
    const auto entry = [this](const char* AName, const QString& ACaption, void (TGrabTileMenu::*AClick)()) {
        QAction* action = pmGrabTileInfo->addAction(ACaption);
        action->setObjectName(QString::fromLatin1(AName));
        connect(action, &QAction::triggered, this, [this, AClick] { (this->*AClick)(); });
        return action;
    };
    mnuGrabTileID =
        entry("mnuGrabTileID", QStringLiteral("Скопировать ID"), &TGrabTileMenu::mnuGrabTileIDClick);
    mnuGrabHue = entry("mnuGrabHue", QStringLiteral("Скопировать Цвет"), &TGrabTileMenu::mnuGrabHueClick);
    mnuGrabFilterTileID = entry("mnuGrabFilterTileID", QStringLiteral("Добавить ID в фильтр"),
                                &TGrabTileMenu::mnuGrabFilterTileIDClick);
    mnuGrabFilterHue = entry("mnuGrabFilterHue", QStringLiteral("Добавить цвет в фильтр"),
                             &TGrabTileMenu::mnuGrabFilterHueClick);
    mnuGrabVirtualLayerZ = entry("mnuGrabVirtualLayerZ", QStringLiteral("Задать виртуальный слой"),
                                 &TGrabTileMenu::mnuGrabVirtualLayerZClick);
    // The enabled entries are worked out at each showing, because the hover item may be of another
    // kind than last time.
    connect(pmGrabTileInfo, &QMenu::aboutToShow, this, [this] {
        FOpen = true;
        pmGrabTileInfoPopup();
    });
    connect(pmGrabTileInfo, &QMenu::aboutToHide, this, [this] { AboutToHide(); });
}

// The menu is a child of the owner, which frees it.
TGrabTileMenu::~TGrabTileMenu() = default;

void TGrabTileMenu::Popup(const QPoint& AScreenPos) {
    pmGrabTileInfo->popup(AScreenPos);
}

void TGrabTileMenu::AboutToHide() {
    // Qt hides the menu before it runs the chosen entry: the open state ends after that.
    QTimer::singleShot(0, this, [this] {
        // The menu may have been opened again before this runs; that showing keeps FOpen set and
        // ends it with its own hide.
        if (pmGrabTileInfo->isVisible())
            return;
        FOpen = false;
        call(FContext.Closed);
    });
}

TWorldItem* TGrabTileMenu::CurrentTile() const {
    return FContext.CurrentTile ? FContext.CurrentTile() : nullptr;
}

const TStaticItem* TGrabTileMenu::CurrentStatic() const {
    const TWorldItem* item = CurrentTile();
    // The kind is checked before the cast, which is valid for static items only.
    return item && item->Kind() == TWorldItemKind::Static ? static_cast<const TStaticItem*>(item) : nullptr;
}

void TGrabTileMenu::pmGrabTileInfoPopup() {
    const bool isStatic = CurrentStatic() != nullptr;
    // The other two entries stay enabled because they accept an item of any kind.
    for (QAction* action : {mnuGrabHue, mnuGrabFilterTileID, mnuGrabFilterHue})
        action->setEnabled(isStatic);
}

void TGrabTileMenu::mnuGrabTileIDClick() {
    if (const TWorldItem* item = CurrentTile())
        call(FContext.SelectTile, TileListID(*item));
}

void TGrabTileMenu::mnuGrabHueClick() {
    const TStaticItem* item = CurrentStatic();
    if (!item)
        return;
    // The two windows are served separately, so a missing hue window does not keep the filter from
    // selecting the hue.
    if (TfrmHueSettings* hues = windowOf(FContext.HueSettings))
        hues->SetSelectedHue(item->Hue());
    if (TfrmFilter* filter = windowOf(FContext.FilterWindow))
        filter->SelectHueNode(item->Hue());
}

void TGrabTileMenu::mnuGrabFilterTileIDClick() {
    const TStaticItem* item = CurrentStatic();
    TfrmFilter* filter = windowOf(FContext.FilterWindow);
    // The entry was enabled for the item at opening time; the hover item may have changed since,
    // so its kind is tested again.
    if (!item || !filter)
        return;
    filter->AddFilterTile(TileListID(*item));
    // The box is ticked after the tile is added and the hook runs last, so whatever it triggers
    // sees both changes.
    filter->cbTileFilter->setChecked(true);
    call(FContext.MarkFilterStale);
}

void TGrabTileMenu::mnuGrabFilterHueClick() {
    const TStaticItem* item = CurrentStatic();
    TfrmFilter* filter = windowOf(FContext.FilterWindow);
    if (!item || !filter)
        return;
    filter->AddFilterHue(item->Hue());
    // As with the tile filter, the list and the box are both up to date before the filter is
    // marked stale.
    filter->cbHueFilter->setChecked(true);
    call(FContext.MarkFilterStale);
}

void TGrabTileMenu::mnuGrabVirtualLayerZClick() {
    const TWorldItem* item = CurrentTile();
    TfrmVirtualLayer* layer = windowOf(FContext.VirtualLayer);
    if (!item || !layer)
        return;
    // If seZ goes from 0 to 20 here, its own signal already brings the track bar along.
    layer->seZ->setValue(item->GetZ());
    // The spin edit tells only of a real change; the layer must follow even when it was there.
    layer->seZChange();
    // A layer already shown needs no more than the altitude change. A hidden one is switched on
    // and marked through the menu's own hook, which is set apart from the window's hooks.
    if (!layer->cbShowLayer->isChecked()) {
        layer->cbShowLayer->setChecked(true);
        call(FContext.MarkScreenStale);
    }
}
