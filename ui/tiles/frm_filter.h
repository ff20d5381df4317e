#pragma once

#include "world/bit_set.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_set>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QDropEvent;
class QGroupBox;
class QLabel;
class QMenu;
class QMimeData;
class QSplitter;
class QToolButton;
class QTreeView;
class THueFilterModel;
class THueProvider;
class TStaticItem;
class TTileIdListModel;
class TTileListView;
class TTilePreviewCache;
class TTiledataProvider;

// What the filter window works with, all of it the main window's; each part may be missing.
struct TFilterContext {
    // The hue list's rows; the tile rows' names and pictures.
    THueProvider* Hues = nullptr;
    const TTiledataProvider* Tiledata = nullptr;
    TTilePreviewCache* Previews = nullptr;
    // The map view applies its filters again.
    std::function<void()> MarkFilterStale;
    // The panel beside which the window shows, and the window it stays above.
    QWidget* LeftPanel = nullptr;
    QWidget* OwnerWindow = nullptr;
};

// The filter window ("Фильтр"): which statics the map view shows, by tile, by hue or both, leaving
// out what is listed (exclusive rule) or showing only that (inclusive rule). Tiles arrive by drag
// and drop from the tile lists or through AddFilterTile, hues are checked in the hue list.
class TfrmFilter : public QWidget {
    Q_OBJECT

public:
    enum TFilterRule { frExclusive = 0, frInclusive = 1 };
    static constexpr int kPlacementOffset = 8;
    static constexpr int32_t kFirstStaticID = 0x4000;

    explicit TfrmFilter(const TFilterContext& AContext = {}, QWidget* AParent = nullptr);
    ~TfrmFilter() override;

    // Whether AItem is shown: the tile test when cbTileFilter is checked, then, when that passed,
    // the hue test when cbHueFilter is checked.
    bool PassesFilter(const TStaticItem& AItem) const;
    // PassesFilter with the window's switches read once, for a pass over many statics: it serves
    // while the window lives and until a switch changes.
    std::function<bool(const TStaticItem&)> FilterTest() const;
    // Appends a static's list id unless it is listed; terrain ids ($3FFF and below) are ignored.
    void AddFilterTile(int32_t AListID);
    // Checks the row of hue number AHue, then selects and shows it; no such row: nothing.
    void AddFilterHue(uint16_t AHue);
    // Selects and shows the row of hue number AHue without checking it; no such row: nothing.
    void SelectHueNode(uint16_t AHue);

    int FilterRule() const;
    void SetFilterRule(int ARule);
    const TBitSet& HueFilter() const { return FHueFilter; }
    TTileIdListModel& TileModel() const { return *FTileModel; }
    THueFilterModel& HueModel() const { return *FHueModel; }

    // True while the main window shows or hides this window on its own.
    bool Locked() const { return FLocked; }
    void SetLocked(bool ALocked) { FLocked = ALocked; }

    // The window's frame beside a panel whose right edge runs from AP1 down to AP2 (screen points).
    static QRect Placement(QPoint AP1, QPoint AP2, int AWidth);

    // Adds the static ids that a drag of list ids carries; true when it carried any.
    bool DropTiles(const QMimeData& AData);

    QGroupBox* rgFilterType;
    QGroupBox* GroupBox1;
    QCheckBox* cbTileFilter;
    QLabel* Label1;
    TTileListView* vdtFilter;
    QToolButton* btnDelete;
    QToolButton* btnClear;
    QSplitter* Splitter1;
    QGroupBox* GroupBox2;
    QCheckBox* cbHueFilter;
    QTreeView* vdtHues;
    QMenu* pmHues;
    QAction* mnuCheckHues;
    QAction* mnuUncheckHues;

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void CreateComponents();
    void FormShow();
    void AddFilterTiles(std::span<const int32_t> AIds);
    void btnDeleteClick();
    void btnClearClick();
    void vdtHuesChecked(int32_t AHue, bool AChecked);
    void SetTileIds(std::vector<int32_t> AIds);
    void MarkFilterStale();
    bool Passes(const TStaticItem& AItem, bool AInclusive, bool AByTile, bool AByHue) const;
    bool ListsTile(int32_t AListID) const;

    TFilterContext FContext;
    bool FLocked = false;
    // By hue number; hue count + 1 bits.
    TBitSet FHueFilter;
    // The rows of vdtFilter, for the filter test.
    std::unordered_set<int32_t> FTileIds;
    // The same for every static's list id, which the filter test reads without hashing.
    TBitSet FTileBits;
    TTileIdListModel* FTileModel;
    THueFilterModel* FHueModel;
    QButtonGroup* FFilterRuleButtons;
};
