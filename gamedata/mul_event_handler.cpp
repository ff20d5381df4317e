/*
 * Calls handlers from copies by index, within both the starting and the current count.
 */
#include "gamedata/mul_event_handler.h"

void TMulEventHandler::FireEvents(TMulBlock* ABlock) {
    const size_t count = FEvents.size();
    for (size_t i = 0; i < count && i < FEvents.size(); ++i) {
        const TMulBlockChanged handler = FEvents[i];
        handler(ABlock);
    }
}
