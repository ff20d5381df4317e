#include "gamedata/mul_block_event_handler.h"

#include <algorithm>

void TMulBlockEventHandler::RegisterEvent(const TMulBlockChanged& AEvent) {
    FEvents.push_back(AEvent);
}

void TMulBlockEventHandler::UnregisterEvent(const TMulBlockChanged& AEvent) {
    const auto found = std::find(FEvents.begin(), FEvents.end(), AEvent);
    if (found != FEvents.end())
        FEvents.erase(found);
}

void TMulBlockEventHandler::FireEvents(TMulBlock* ABlock) {
    // By index with the count taken once: a handler may register another one, which grows the
    // vector and must not be called by this firing. The handler is copied because that growth
    // moves the element it was called through.
    const size_t count = FEvents.size();
    for (size_t i = 0; i < count && i < FEvents.size(); ++i) {
        const TMulBlockChanged handler = FEvents[i];
        handler(ABlock);
    }
}
