#pragma once

#include "render/quad_hit_tester.h"
#include "render/screen_rect.h"

#include <QPoint>
#include <array>
#include <cstdint>
#include <memory>

class TGLText;
class TMaterial;
class TWorldBlock;
class TWorldItem;
struct TNormals;

// The three grid lines of a terrain cell; the third is drawn only with a width above 0.
struct TGridLines {
    std::array<float, 3> LineWidths{};
    std::array<std::array<QPoint, 2>, 3> Lines{};
};

// One entry of the draw list: an item on screen with its geometry, materials, normals, state and
// label, written by the entry preparation, the filters and the tools of the map view. The draw
// list makes and frees entries; everyone else holds pointers to them. An entry owns one reference
// of each material it holds, its normals and its label, and gives them up when it is freed.
struct TScreenEntry {
    TScreenEntry();
    ~TScreenEntry();
    TScreenEntry(const TScreenEntry&) = delete;
    TScreenEntry& operator=(const TScreenEntry&) = delete;

    // Releases both materials, the normals and the label and clears every field, so the entry is
    // as new.
    void Reset();
    // Releases both materials, the normals and the label; the other fields keep their values
    // until Reset. For an entry going back to its pool: it is reset when it is taken again.
    void ReleaseHeld();
    // Normals, made at the first need: the room of normals that Reset let go is taken again, since
    // a rebuild frees and makes thousands of them.
    TNormals& MakeNormals();
    // The grid lines, all 0 for an entry that has none (only terrain with the grid shown has).
    const TGridLines& Grid() const;
    // The grid lines to write, made at the first need like the normals.
    TGridLines& MakeGrid();
    // The room of the normals and grid lines held, spare room included.
    size_t SideBytesHeld() const;

    // Counts the rewrites of entries' geometry in place (the preparation notes each), so that an
    // index of the rectangles can tell that it is out of date.
    static uint64_t ReshapeCount();
    static void NoteReshaped();

    // The fields that every pass over the list reads come first, close together; the geometry of
    // the hit test, which few entries use, comes last, and the grid lines are held apart.
    TScreenEntry* Next = nullptr;
    TWorldItem* Item = nullptr;
    // The block whose destruction removes the entry, standing in for a destroy handler of the
    // item's own; null when the item has one.
    TWorldBlock* WatchedBlock = nullptr;
    // Stretched terrain texture; null when the item is drawn with its art. One reference held.
    TMaterial* TexMaterial = nullptr;
    // Art, hued art, animation or marker picture; one reference held.
    TMaterial* Material = nullptr;
    // Vertex normals of the four corners, made at the first need.
    std::unique_ptr<TNormals> Normals;
    // Label drawn centred in ScreenRect.
    std::unique_ptr<TGLText> Text;
    // 0 shown; 1 filtered out (neither drawn nor hit); 2 preview (drawn, never hit or filtered).
    int32_t State = 0;
    bool Highlighted = false;
    bool HueOverride = false;
    bool CheckRealQuad = false;
    bool Translucent = false;
    // Bounding rectangle on screen: pre-check of the hit test and area of the label.
    TScreenRect ScreenRect;
    // Corners drawn: terrain diamond top, right, bottom, left; an image rectangle top-left,
    // top-right, bottom-right, bottom-left.
    TScreenQuad DrawQuad{};
    // 0 no mark, 1 walkable, 2 blocked.
    int32_t WalkRestriction = 0;
    // The terrain diamond from the stored altitudes (top, right, bottom, left); hit-tested when
    // CheckRealQuad is set.
    TScreenQuad RealQuad{};

private:
    void ReleaseResources();

    std::unique_ptr<TNormals> FSpareNormals;
    std::unique_ptr<TGridLines> FGrid;
    std::unique_ptr<TGridLines> FSpareGrid;
};

using PScreenEntry = TScreenEntry*;
