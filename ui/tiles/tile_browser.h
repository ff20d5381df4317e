#pragma once

#include "gamedata/tile_hint_text.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QAction;
class QCheckBox;
class QImage;
class QLabel;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TBitSet;
class TGameResourceManager;
class TTileCatalog;
class TTileIdListModel;
class TTileListView;
class TTilePreviewCache;
class TTileRowDelegate;

// What the tile browser works with, all of it the main window's.
struct TTileBrowserContext {
    // The tile page and its components that the browser reads.
    QWidget* Page = nullptr;
    QCheckBox* Terrain = nullptr;
    QCheckBox* Statics = nullptr;
    QAction* AutoHideGroupList = nullptr;
    QWidget* GroupSplitter = nullptr;
    QWidget* TileSplitter = nullptr;
    // Without game data the list stays empty.
    TGameResourceManager* GameResources = nullptr;
    int32_t MaxStaticID = 0;
    // By list id: a clear bit hides the tile. By static number: a set bit marks a light source.
    const TBitSet* VisibleTiles = nullptr;
    const TBitSet* LightSourceTiles = nullptr;
    std::function<const QImage*()> LightSourceMarker;
    // The group list's auto-hide, run with the box that changed.
    std::function<void(QObject* ASender)> AutoHideGroupListClick;
};

// The upper part of the tile page: the name filter, the group tree and the tile list with its id
// search, hint and popup menu. The list shows every terrain and/or static tile that is visible, has
// art and matches the filter, or, with neither box checked, the tiles of the selected groups.
class TTileBrowser : public QObject {
    Q_OBJECT

public:
    explicit TTileBrowser(const TTileBrowserContext& AContext);
    ~TTileBrowser() override;

    // Rebuilds the list from the boxes, the filter and the selected groups.
    void FillTileList();
    // Selects the first row holding AListID alone; nothing changes when no row holds it.
    bool SelectTileByID(int64_t AListID);
    // The list id of the first selected row; none without a selection.
    std::optional<int32_t> FirstSelectedID() const;
    // The box under the tile splitter: the tile list then ends at its top, which lies above the
    // splitter while the box is collapsed.
    void SetRandomBox(QWidget* ABox);

    TTileIdListModel& Model() const { return *FModel; }
    TTilePreviewCache& Previews() const { return *FPreviews; }
    const TTileHintText& TileHint() const { return FTileHint; }
    // The hint of a list id, as the tile list shows it; null text without game data.
    TTileHintText HintOf(int32_t AListID) const;

    QLabel* lblFilter;
    QLineEdit* edFilter;
    QTreeWidget* tvGroups;
    TTileListView* vdtTiles;
    QLineEdit* edSearchID;
    QMenu* pmTileList;
    QAction* mnuAddToRandom;

signals:
    // A click on the tile list: the draw tool takes the new selection.
    void TileListClicked();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void CreateComponents();
    void PlaceComponents();
    void BoxChanged(QObject* ASender);
    void tvGroupsSelectionChanged();
    void AddGroup(const QTreeWidgetItem& AItem, int ADepth, std::string_view ALowerFilter,
                  std::vector<int32_t>& AIds) const;
    void FillListMode(const QByteArray& AFilter);
    void FillGroupMode(const QByteArray& AFilter);
    bool ShowHint(QEvent* AEvent);
    void OpenSearch(const QString& AFirst);
    bool SearchKey(QEvent* AEvent);
    void RunSearch();
    void CloseSearch();

    TTileBrowserContext FContext;
    std::unique_ptr<TTileCatalog> FCatalog;
    std::unique_ptr<TTilePreviewCache> FPreviews;
    TTileIdListModel* FModel;
    TTileRowDelegate* FDelegate;
    TTileHintText FTileHint;
    QWidget* FRandomBox = nullptr;
};
