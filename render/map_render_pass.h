#pragma once

#include "render/screen_rect.h"

#include <cstdint>
#include <functional>

class TGLText;
class TScreenBuffer;
struct TScreenEntry;

// What one frame of the map view draws with: the draw list, the switches of the main window and
// the parts drawn by other modules. The hooks are optional: an empty one draws nothing.
struct TMapRenderInput {
    TScreenBuffer* ScreenBuffer = nullptr;

    // acSelect checked: every item at full brightness.
    bool SelectTool = false;
    // mnuShowGrid checked.
    bool ShowGrid = false;
    // tbFlat down: the grid is two thin grey lines per cell.
    bool FlatGrid = false;
    // acFlat checked: no light overlay.
    bool FlatView = false;
    // The light manager's level; the overlay is drawn above 0.
    uint8_t LightLevel = 0;
    // The extent of the projection, gluOrtho2D(0, ViewWidth, ViewHeight, 0); entries wholly
    // outside it are not sent to GL. With a side of 0 or less nothing is culled.
    int32_t ViewWidth = 0;
    int32_t ViewHeight = 0;

    // An entry's label in ARect, in the current colour (TGLText::Render of the bitmap font).
    std::function<void(const TGLText& AText, const TScreenRect& ARect)> RenderLabel;
    // The light overlay over the map view's client rectangle (TLightManager::Draw).
    std::function<void()> DrawLightOverlay;
    // The scroll arrows (TOverlayUI::Draw), drawn after the overlay so that it leaves them bright.
    std::function<void()> DrawArrows;

    // Both leave the picture unchanged; they are switches for comparing against the plain pass.
    bool CullOutsideView = true;
    bool SkipRepeatedState = true;
};

// What a frame did, for the benchmarks and the tests.
struct TMapRenderStats {
    uint32_t Drawn = 0;
    // Entries drawn but outside the view: their materials were still asked for their textures.
    uint32_t Culled = 0;
    // Entries filtered out (State 1).
    uint32_t Hidden = 0;
    uint32_t TextureBinds = 0;
    uint32_t AmbientChanges = 0;
};

// Draws one frame of the map view, between the frame set-up (GL state, viewport, projection) and
// the end of the paint, from a draw list whose pipeline is complete: every entry that is not
// filtered out in draw order, then the light overlay and the arrows. Runs with the map view's
// context current. Changes nothing of the draw list beyond the animation frames of the materials
// it asks for textures.
TMapRenderStats RenderMap(const TMapRenderInput& AInput);

// The view pixels an entry may touch: its quad, its label rectangle and, with AWithGrid, its grid
// lines, grown by the margin that smoothed lines and rasterisation rules may reach.
TScreenRect EntryDrawBounds(const TScreenEntry& AEntry, bool AWithGrid);
