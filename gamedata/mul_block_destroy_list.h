#pragma once

#include "gamedata/mul_block_changed.h"
#include "gamedata/mul_block_event_handler.h"

#include <memory>

// The destroy handlers of one record. Most records never get one, so the handler list is made by
// the first registration: a record costs no allocation for it until something watches it. A
// record is made with or without the list (data file records have none); the list is used through
// -> as a pointer to a handler list would be.
class TMulBlockDestroyList {
public:
    explicit TMulBlockDestroyList(bool APresent) : FPresent(APresent) {}

    // Whether the record has a destroy list at all, registered handlers or not.
    explicit operator bool() const { return FPresent; }
    TMulBlockDestroyList* operator->() { return this; }

    // Nothing on a record without the list.
    void RegisterEvent(const TMulBlockChanged& AEvent);
    // Removes the first handler equal to AEvent; nothing when there is none.
    void UnregisterEvent(const TMulBlockChanged& AEvent);
    // As TMulBlockEventHandler::FireEvents; nothing when no handler was ever registered.
    void FireEvents(TMulBlock* ABlock);
    // Drops the list with its handlers: the record has none any more.
    void reset();

private:
    std::unique_ptr<TMulBlockEventHandler> FHandlers;
    bool FPresent;
};
