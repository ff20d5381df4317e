#include "render/draw_list_rebuild.h"

#include "render/entry_material_memo.h"
#include "render/screen_buffer.h"
#include "render/screen_entry_preparation.h"
#include "world/landscape.h"

void RebuildDrawList(TLandscape& ALandscape, TScreenBuffer& ABuffer,
                     const TScreenEntryPreparation& APreparation, const TDrawListRange& ARange) {
    ALandscape.FillDrawList(ABuffer, ARange.X, ARange.Y, ARange.Width, ARange.Height, ARange.Terrain,
                            ARange.Statics, ARange.NoDrawTiles, ARange.AdditionalTiles);
    // Tens of thousands of entries show a few hundred distinct pictures.
    TEntryMaterialMemo materials(APreparation.Materials());
    const TScreenEntryPreparation preparation(APreparation, materials);
    PScreenEntry entry = nullptr;
    while (ABuffer.Iterate(entry))
        preparation.PrepareScreenEntry(*entry);
    ABuffer.RebuildJumpPointers();
}
