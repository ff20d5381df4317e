/*
 * Builds the tile page in three steps and wires its menus. The browser comes first, the random
 * list takes the browser's tile list and previews, and the page layout takes widgets from both.
 * Each step copies what it needs into a context structure, so the order of the blocks is fixed.
 */
#include "ui/main_window/tile_panel.h"

#include "gamedata/art_provider.h"
#include "gamedata/game_resource_manager.h"
#include "ui/main_window/frm_main_components.h"
#include "ui/tiles/random_list.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tiles/tile_page.h"

#include <QAction>
#include <QGroupBox>
#include <QTreeWidget>

TTilePanel::TTilePanel(TfrmMainComponents& AComponents, const TTilePanelContext& AContext) {
    TfrmMainComponents& c = AComponents;
    TTileBrowserContext browser;
    browser.Page = c.tsTiles;
    browser.Terrain = c.cbTerrain;
    browser.Statics = c.cbStatics;
    browser.AutoHideGroupList = c.mnuAutoHideGroupList;
    browser.GroupSplitter = c.spGroupList;
    browser.TileSplitter = c.spTileList;
    browser.GameResources = AContext.GameResources;
    browser.MaxStaticID = AContext.MaxStaticID;
    browser.VisibleTiles = AContext.VisibleTiles;
    browser.LightSourceTiles = AContext.LightSourceTiles;
    browser.LightSourceMarker = AContext.LightSourceMarker;
    // The page does not exist yet while the browser is made.
    browser.AutoHideGroupListClick = [this](QObject* ASender) { FPage->mnuAutoHideGroupListClick(ASender); };
    FBrowser = std::make_unique<TTileBrowser>(browser);

    TRandomListContext random;
    random.Page = c.tsTiles;
    random.TileList = FBrowser->vdtTiles;
    // Null without game data, which the random list has to accept.
    random.Tiledata = AContext.GameResources ? &AContext.GameResources->Tiledata() : nullptr;
    random.Rows = {&FBrowser->Previews(), AContext.LightSourceTiles, AContext.LightSourceMarker};
    // The highest list id, with statics starting at kFirstStaticID. A MaxStaticID of 0 gives
    // kFirstStaticID - 1, which leaves no static in range.
    random.MaxListID = TArtProvider::kFirstStaticID - 1 + AContext.MaxStaticID;
    FRandomList = std::make_unique<TRandomList>(random);
    // Handed over afterwards because the box belongs to the random list, which needed the browser
    // to be made.
    FBrowser->SetRandomBox(FRandomList->gbRandom);

    TTilePageContext page;
    page.Page = c.tsTiles;
    page.Terrain = c.cbTerrain;
    page.Statics = c.cbStatics;
    page.Groups = FBrowser->tvGroups;
    page.GroupSplitter = c.spGroupList;
    page.TileSplitter = c.spTileList;
    page.RandomList = FRandomList.get();
    page.AutoHideGroupList = c.mnuAutoHideGroupList;
    page.AutoHideRandomList = c.mnuAutoHideRandomList;
    page.RandomChecked = AContext.RandomChecked;
    FPage = std::make_unique<TTilePage>(page);

    connect(FBrowser->mnuAddToRandom, &QAction::triggered, this, [this] { FRandomList->AddSelected(); });
    QAction* autoHideGroupList = c.mnuAutoHideGroupList;
    QAction* autoHideRandomList = c.mnuAutoHideRandomList;
    // Reacts to the user's click only; a setChecked from code does not emit triggered.
    connect(autoHideGroupList, &QAction::triggered, this,
            [this, autoHideGroupList] { FPage->mnuAutoHideGroupListClick(autoHideGroupList); });
    connect(autoHideRandomList, &QAction::triggered, this,
            [this, autoHideRandomList] { FPage->mnuAutoHideRandomListClick(autoHideRandomList); });
}

// Defined here because the header only declares the three classes, and unique_ptr needs their full
// definitions to delete them.
TTilePanel::~TTilePanel() = default;
