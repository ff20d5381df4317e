#include "gamedata/mul_block_destroy_list.h"

void TMulBlockDestroyList::RegisterEvent(const TMulBlockChanged& AEvent) {
    if (!FPresent)
        return;
    if (!FHandlers)
        FHandlers = std::make_unique<TMulBlockEventHandler>();
    FHandlers->RegisterEvent(AEvent);
}

void TMulBlockDestroyList::UnregisterEvent(const TMulBlockChanged& AEvent) {
    if (FHandlers)
        FHandlers->UnregisterEvent(AEvent);
}

void TMulBlockDestroyList::FireEvents(TMulBlock* ABlock) {
    // The list stays while it fires: a handler may register or unregister on it.
    if (FHandlers)
        FHandlers->FireEvents(ABlock);
}

void TMulBlockDestroyList::reset() {
    FHandlers.reset();
    FPresent = false;
}
