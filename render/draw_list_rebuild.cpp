#include "render/draw_list_rebuild.h"

#include "render/screen_buffer.h"
#include "render/screen_entry_preparation.h"
#include "world/landscape.h"

void RebuildDrawList(TLandscape& ALandscape, TScreenBuffer& ABuffer,
                     const TScreenEntryPreparation& APreparation, const TDrawListRange& ARange) {
    ALandscape.FillDrawList(ABuffer, ARange.X, ARange.Y, ARange.Width, ARange.Height, ARange.Terrain,
                            ARange.Statics, ARange.NoDrawTiles, ARange.AdditionalTiles);
    PScreenEntry entry = nullptr;
    while (ABuffer.Iterate(entry))
        APreparation.PrepareScreenEntry(*entry);
    ABuffer.RebuildJumpPointers();
}
