#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

class TLandscape;
class TMapCell;
class TMaterial;
class TScreenBuffer;
class TStaticItem;
class TWorldItem;
class TWorldItemList;
struct TScreenEntry;

// The active tool of the main window.
enum class TEditTool { Select, Draw, Move, Elevate, Delete, Hue };

// A rectangle of cells with inclusive bounds; the default holds no cell.
struct TCellRect {
    int32_t Left = -1;
    int32_t Top = -1;
    int32_t Right = -1;
    int32_t Bottom = -1;

    bool Contains(int32_t AX, int32_t AY) const {
        return Left >= 0 && Left <= AX && AX <= Right && Top <= AY && AY <= Bottom;
    }
    friend bool operator==(const TCellRect&, const TCellRect&) = default;
};

// The draw tool's options, as its option window holds them.
struct TDrawOptions {
    // A random tile of the random list instead of the tile list's selection.
    bool RandomTile = false;
    bool ForceAltitude = false;
    int32_t ForcedZ = 0;
    // A random 0 .. RandomHeightRange - 1 added to the altitude.
    bool RandomHeight = false;
    int32_t RandomHeightRange = 0;
};

// What the preview asks of the main window. Every hook must be set.
struct TEditPreviewHooks {
    // Prepares one entry of the draw list, and re-prepares a cell's entries after its tile or
    // altitude changed.
    std::function<void(TScreenEntry& AEntry)> PrepareEntry;
    std::function<void(TMapCell& ACell)> RefreshCell;
    // A static's art in AHue (-1: its own), one reference for the caller; null without art.
    std::function<TMaterial*(const TStaticItem& AStatic, int32_t AHue)> StaticMaterial;
    std::function<TDrawOptions()> DrawOptions;
    // The list id of the tile list's first selected row, none without a selection.
    std::function<std::optional<int32_t>()> SelectedTile;
    // The list ids of the random list, in its order.
    std::function<std::vector<int32_t>()> RandomTiles;
    // The hue selected in the hue window.
    std::function<uint16_t()> SelectedHue;
};

// The edit preview in the draw list: ghost terrain (map cells showing another tile and altitude)
// and ghost statics of the draw tool, the highlights of the other tools and the hue tool's colour
// preview. It follows the rectangle between the anchor and the hover item incrementally: only
// cells that enter or leave the rectangle change, so kept cells keep their random choices.
class TEditPreview {
public:
    static constexpr int32_t kFirstStaticListID = 0x4000;
    static constexpr int32_t kGhostPrioritySolver = 0x7FFFFFFF;

    // The landscape, the draw list, the owning list of virtual tiles and the random source outlive
    // the preview.
    TEditPreview(TLandscape& ALandscape, TScreenBuffer& ABuffer, TWorldItemList& AVirtualTiles,
                 std::mt19937& ARandom, TEditPreviewHooks AHooks);

    // The cells between the anchor and the hover item; the hover item's cell without an anchor.
    static TCellRect DragRect(const TWorldItem& AHover, const TWorldItem* AAnchor);
    // A uniform integer in 0 .. ACount - 1; 0 when there is nothing to choose from.
    static int32_t RandomBelow(std::mt19937& ARandom, int32_t ACount);

    // Rebuilds the preview for the hover item, the anchor and the tool. With an anchor but no
    // hover item (the pointer left the map during a drag) the preview stays as it is.
    void Refresh(TWorldItem* AHover, TWorldItem* AAnchor, TEditTool ATool);
    // Removes every ghost static and resets every ghost cell; the next Refresh starts afresh.
    void Clear();
    // Every shown entry loses its highlight.
    void ClearHighlights();

    const TCellRect& GhostRect() const { return FGhostRect; }

private:
    // Ghost statics outside AKeep go, and the cells of the last rectangle outside it are reset.
    void RemoveOutside(const TCellRect& AKeep);
    void AddPreviewTile(int32_t AX, int32_t AY, const TWorldItem& ARefItem, const TDrawOptions& AOptions);
    std::optional<int32_t> PickTile(const TDrawOptions& AOptions);
    int32_t RandomHeight(const TDrawOptions& AOptions);
    template <class TOn> void HighlightEntries(TEditTool ATool, TOn AOn);
    void SetEntryHighlight(TScreenEntry& AEntry, bool AOn, TEditTool ATool);

    TLandscape& FLandscape;
    TScreenBuffer& FBuffer;
    TWorldItemList& FVirtualTiles;
    std::mt19937& FRandom;
    TEditPreviewHooks FHooks;
    TCellRect FGhostRect;
    // Whether an entry may still be highlighted: the draw tool highlights nothing, so its previews
    // need not walk the draw list to switch highlights off again.
    bool FHighlightsShown = false;
};
