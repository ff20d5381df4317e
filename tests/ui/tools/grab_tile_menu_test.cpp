// The select tool's grab menu without a display: which entries a held item enables, what each entry
// does to the tile list, the hue window, the filter window and the virtual layer, and how long the
// menu counts as open.
#include "ui/tools/grab_tile_menu.h"

#include "gamedata/hue_provider.h"
#include "render/tile_id_list_model.h"
#include "support/game_data_writer.h"
#include "ui/tiles/frm_filter.h"
#include "ui/tools/frm_hue_settings.h"
#include "ui/tools/frm_virtual_layer.h"
#include "world/ghost_tile.h"
#include "world/map_cell.h"
#include "world/static_item.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// A static's ID in the tile list has 0x4000 added, so this tile appears there as 0x2A = 42 for a
// cell and 0x402A = 16426 for a static or ghost.
constexpr uint16_t kTile = 0x2A;
constexpr uint16_t kHue = 5;
// Negative, so that losing the sign on the way to the layer would show.
constexpr int8_t kZ = -20;

enum class TKind { Cell, Static, Ghost };

class GrabTileMenuTest : public ::testing::Test {
protected:
    // The buffer reads hueBytes through a pointer, so the bytes must be declared before it and
    // stay unchanged while the hues are in use.
    GrabTileMenuTest() : hueBytes(SyntheticGameData::HuesFile::Numbered(1).Bytes()), buffer(&hueBytes) {
        buffer.open(QIODevice::ReadOnly);
        hues = std::make_unique<THueProvider>(buffer, true);
        TFilterContext filterContext;
        filterContext.Hues = hues.get();
        filter = std::make_unique<TfrmFilter>(filterContext);
        THueSettingsContext hueContext;
        hueContext.Hues = hues.get();
        hueSettings = std::make_unique<TfrmHueSettings>(hueContext);
        TToolWindowHooks layerHooks;
        // Counted apart from the menu's own MarkScreenStale below, so a test can tell whether the
        // layer or the menu asked for a rebuild.
        layerHooks.MarkScreenStale = [this] { ++layerRebuilds; };
        layer = std::make_unique<TfrmVirtualLayer>(layerHooks);

        TGrabTileMenuContext context;
        // This and the window getters look up the current member on every call. That lets a test
        // swap the hover item or a whole window without building the menu again.
        context.CurrentTile = [this] { return hover; };
        context.SelectTile = [this](int32_t AListID) { selectedTile = AListID; };
        context.HueSettings = [this] { return hueSettings.get(); };
        context.FilterWindow = [this] { return filter.get(); };
        context.VirtualLayer = [this] { return layer.get(); };
        context.MarkFilterStale = [this] { ++filterStale; };
        context.MarkScreenStale = [this] { ++screenStale; };
        context.Closed = [this] { ++closed; };
        menu = std::make_unique<TGrabTileMenu>(context, &owner);
    }

    // Replaces the fixture's one item and returns a pointer the fixture still owns. The previous
    // item is freed, so hover must be set to the new one before the menu is used again.
    TWorldItem* Make(TKind AKind) {
        if (AKind == TKind::Cell)
            item = std::make_unique<TMapCell>();
        else if (AKind == TKind::Static)
            item = std::make_unique<TStaticItem>();
        else
            item = std::make_unique<TGhostTile>();
        item->SetTileID(kTile);
        item->SetZ(kZ);
        // A cell has no hue; static and ghost take it through their common TStaticItem interface.
        if (AKind != TKind::Cell)
            static_cast<TStaticItem*>(item.get())->SetHue(kHue);
        return item.get();
    }

    // Everything an entry may change, as one line.
    std::string Effects() const {
        QStringList parts;
        parts << QStringLiteral("tile %1").arg(selectedTile);
        parts << QStringLiteral("hue %1").arg(hueSettings->SelectedHue());
        QStringList tiles;
        // Filter IDs are printed in hex, while the selected tile above is decimal. The same static
        // thus reads as 402a here and as 16426 there.
        for (int32_t id : filter->TileModel().Ids())
            tiles << QString::number(id, 16);
        parts << QStringLiteral("filter [%1]%2")
                     .arg(tiles.join(' '), filter->cbTileFilter->isChecked() ? "on" : "");
        // Looks up the one hue the items carry: 5 if the filter holds it, a dash if not. Other
        // hues would not show up.
        parts << QStringLiteral("hue filter %1%2")
                     .arg(filter->HueFilter().Get(kHue) ? "5" : "-",
                          filter->cbHueFilter->isChecked() ? " on" : "");
        parts << QStringLiteral("layer %1%2")
                     .arg(layer->seZ->value())
                     .arg(layer->cbShowLayer->isChecked() ? " shown" : "");
        parts << QStringLiteral("stale %1/%2").arg(filterStale).arg(screenStale);
        return parts.join(QStringLiteral(", ")).toStdString();
    }

    // The order matters for destruction, which runs backwards: the menu goes first, then the
    // windows, and the hues and their buffer after the windows that point to them.
    QWidget owner;
    QByteArray hueBytes;
    QBuffer buffer;
    std::unique_ptr<THueProvider> hues;
    std::unique_ptr<TfrmFilter> filter;
    std::unique_ptr<TfrmHueSettings> hueSettings;
    std::unique_ptr<TfrmVirtualLayer> layer;
    std::unique_ptr<TWorldItem> item;
    TWorldItem* hover = nullptr;
    // -1 stands for no tile chosen yet, as 0 would be a valid ID.
    int32_t selectedTile = -1;
    int filterStale = 0;
    int screenStale = 0;
    int layerRebuilds = 0;
    int closed = 0;
    std::unique_ptr<TGrabTileMenu> menu;
};

TEST_F(GrabTileMenuTest, EntriesActOnTheHoverItemByItsKind) {
    struct TCase {
        const char* Name;
        TKind Kind;
        // A pointer to member lets the table name an entry before a menu is at hand; the loop
        // applies it to the fixture's menu.
        QAction* TGrabTileMenu::*Entry;
        bool Enabled;
        std::string Effects;
    };
    // The state of fresh windows, expected whenever an entry must not act.
    const std::string none = "tile -1, hue 0, filter [], hue filter -, layer 0, stale 0/0";
    // Copying an ID or hue marks nothing stale. A filter entry also switches its filter on and
    // marks the filter once, and the layer entry shows the hidden layer and marks the screen once.
    const std::vector<TCase> cases = {
        {"copy id of a cell", TKind::Cell, &TGrabTileMenu::mnuGrabTileID, true,
         "tile 42, hue 0, filter [], hue filter -, layer 0, stale 0/0"},
        {"copy id of a static", TKind::Static, &TGrabTileMenu::mnuGrabTileID, true,
         "tile 16426, hue 0, filter [], hue filter -, layer 0, stale 0/0"},
        {"copy id of a ghost", TKind::Ghost, &TGrabTileMenu::mnuGrabTileID, true,
         "tile 16426, hue 0, filter [], hue filter -, layer 0, stale 0/0"},
        {"copy hue of a static", TKind::Static, &TGrabTileMenu::mnuGrabHue, true,
         "tile -1, hue 5, filter [], hue filter -, layer 0, stale 0/0"},
        {"copy hue of a cell", TKind::Cell, &TGrabTileMenu::mnuGrabHue, false, none},
        {"filter id of a static", TKind::Static, &TGrabTileMenu::mnuGrabFilterTileID, true,
         "tile -1, hue 0, filter [402a]on, hue filter -, layer 0, stale 1/0"},
        {"filter id of a cell", TKind::Cell, &TGrabTileMenu::mnuGrabFilterTileID, false, none},
        {"filter hue of a static", TKind::Static, &TGrabTileMenu::mnuGrabFilterHue, true,
         "tile -1, hue 0, filter [], hue filter 5 on, layer 0, stale 1/0"},
        {"filter hue of a cell", TKind::Cell, &TGrabTileMenu::mnuGrabFilterHue, false, none},
        {"virtual layer at a cell", TKind::Cell, &TGrabTileMenu::mnuGrabVirtualLayerZ, true,
         "tile -1, hue 0, filter [], hue filter -, layer -20 shown, stale 0/1"},
        {"virtual layer at a static", TKind::Static, &TGrabTileMenu::mnuGrabVirtualLayerZ, true,
         "tile -1, hue 0, filter [], hue filter -, layer -20 shown, stale 0/1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case on fresh windows.
        TFilterContext filterContext;
        filterContext.Hues = hues.get();
        filter = std::make_unique<TfrmFilter>(filterContext);
        THueSettingsContext hueContext;
        hueContext.Hues = hues.get();
        hueSettings = std::make_unique<TfrmHueSettings>(hueContext);
        // Built without hooks, so its own rebuild requests are not counted here.
        layer = std::make_unique<TfrmVirtualLayer>();
        selectedTile = -1;
        filterStale = screenStale = 0;

        // The item comes before the popup handler, which sets the enabled states from the hover
        // item. Calling the handler directly avoids showing the menu.
        hover = Make(c.Kind);
        menu->pmGrabTileInfoPopup();
        QAction* entry = (*menu).*c.Entry;
        EXPECT_EQ(entry->isEnabled(), c.Enabled);
        // Run directly: a disabled entry's handler must do nothing either.
        entry->setEnabled(true);
        entry->trigger();
        EXPECT_EQ(Effects(), c.Effects);
    }
}

TEST_F(GrabTileMenuTest, RepeatsNeitherAddAgainNorRebuildAShownLayer) {
    hover = Make(TKind::Static);
    menu->mnuGrabFilterTileIDClick();
    menu->mnuGrabFilterTileIDClick();
    // Showing the layer and setting its altitude can request rebuilds of their own, so the counter
    // is cleared afterwards. The click then sets the altitude that seZ already has.
    layer->cbShowLayer->setChecked(true);
    layer->seZ->setValue(kZ);
    layerRebuilds = 0;
    menu->mnuGrabVirtualLayerZClick();
    // The layer follows once more although seZ did not change; it was shown, so no second rebuild.
    EXPECT_EQ(layerRebuilds, 1);
    // The tile is listed once, yet both clicks marked the filter stale. The 0 says that the menu
    // itself asked for no rebuild.
    EXPECT_EQ(Effects(), "tile -1, hue 0, filter [402a]on, hue filter -, layer -20 shown, stale 2/0");
}

// hover is still null here, so each handler has to cope with a missing item.
TEST_F(GrabTileMenuTest, WithoutHoverItemNoEntryActs) {
    for (QAction* entry : menu->pmGrabTileInfo->actions())
        entry->trigger();
    EXPECT_EQ(Effects(), "tile -1, hue 0, filter [], hue filter -, layer 0, stale 0/0");
}

TEST_F(GrabTileMenuTest, StaysOpenUntilTheEntryChosenOnHidingHasRun) {
    hover = Make(TKind::Static);
    menu->Popup(QPoint(10, 10));
    EXPECT_TRUE(menu->IsOpen());
    // Qt's order on a click: the menu hides, then the entry triggers.
    menu->pmGrabTileInfo->hide();
    // Hiding alone must not end the open state, or the hover item could change before the chosen
    // entry reads it.
    EXPECT_TRUE(menu->IsOpen());
    menu->mnuGrabTileID->trigger();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(closed, 0);
    // The end of the open state is posted to the event loop, so it arrives after the trigger, and
    // Closed is called once.
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(selectedTile, 0x402A);
}

} // namespace
