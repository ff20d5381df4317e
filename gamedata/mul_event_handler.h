#pragma once

#include "gamedata/mul_block_changed.h"

#include <vector>

// The change and release lists of a provider: fired, never registered to by the client, so they
// stay empty.
class TMulEventHandler {
public:
    void FireEvents(TMulBlock* ABlock);

private:
    std::vector<TMulBlockChanged> FEvents;
};
