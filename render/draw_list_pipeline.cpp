/*
 * Runs whichever steps are missing. The build and filter steps set their own flags through
 * MarkBuilt and MarkFiltered; only the sorted flag is set here.
 */
#include "render/draw_list_pipeline.h"

#include "render/screen_buffer.h"

void TDrawListPipeline::Complete(TScreenBuffer& ABuffer, TDrawListSteps& ASteps) {
    if (!FState.testFlag(TScreenBufferFlag::Built))
        ASteps.BuildScreenEntries();
    if (!FState.testFlag(TScreenBufferFlag::Sorted)) {
        ABuffer.RebuildJumpPointers();
        FState |= TScreenBufferFlag::Sorted;
    }
    if (!FState.testFlag(TScreenBufferFlag::Filtered))
        ASteps.ApplyFilters();
}
