#pragma once

#include "gamedata/mul_block_changed.h"

#include <vector>

// An ordered list of handlers told about one record, for example of its destruction. The same
// handler may be registered twice and is then called twice.
class TMulBlockEventHandler {
public:
    void RegisterEvent(const TMulBlockChanged& AEvent);
    // Removes the first handler equal to AEvent; nothing when there is none.
    void UnregisterEvent(const TMulBlockChanged& AEvent);
    // Calls the handlers kept when the firing starts, in registration order.
    void FireEvents(TMulBlock* ABlock);

private:
    std::vector<TMulBlockChanged> FEvents;
};
