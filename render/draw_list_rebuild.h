#pragma once

#include <cstdint>

class TEntryMaterialMemo;
class TLandscape;
class TScreenBuffer;
class TScreenEntryPreparation;
class TWorldItemList;

// The cells a rebuild lists (X to X + Width and Y to Y + Height, both ends included, wrapping at 16
// bits) and what of them.
struct TDrawListRange {
    uint16_t X = 0;
    uint16_t Y = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    bool Terrain = true;
    bool Statics = true;
    bool NoDrawTiles = false;
    // Virtual tiles and previews whose priorities are set; may be null.
    const TWorldItemList* AdditionalTiles = nullptr;
};

// The rebuild of the draw list without the window: the landscape's fill, the preparation of every
// entry in list order and the jump pointers. The blocks are asked for by the caller. The entries'
// materials come through AMaterials, which must answer for APreparation's source, in one pass.
void RebuildDrawList(TLandscape& ALandscape, TScreenBuffer& ABuffer,
                     const TScreenEntryPreparation& APreparation, const TDrawListRange& ARange,
                     TEntryMaterialMemo& AMaterials);
// The same with a memo of this rebuild alone.
void RebuildDrawList(TLandscape& ALandscape, TScreenBuffer& ABuffer,
                     const TScreenEntryPreparation& APreparation, const TDrawListRange& ARange);
