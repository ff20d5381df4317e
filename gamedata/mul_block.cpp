#include "gamedata/mul_block.h"

TMulBlock::~TMulBlock() {
    if (OnDestroy)
        OnDestroy->FireEvents(this);
}

void TMulBlock::NotifyChanged(TMulBlock* ABlock) {
    if (ABlock && ABlock->OnChanged)
        ABlock->OnChanged(ABlock);
}

void TMulBlock::ReleaseBlock(TMulBlock* ABlock) {
    if (!ABlock)
        return;
    if (ABlock->OnRelease) {
        // Copied first: the handler destroys the record and with it the callback.
        const TMulBlockChanged release = ABlock->OnRelease;
        release(ABlock);
    } else {
        delete ABlock;
    }
}
