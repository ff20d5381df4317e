#pragma once

#include "net/packet_handler_registration.h"
#include "world/landscape.h"

#include <cstdint>

// The handlers of a window for the landscape's seven events.
struct TLandscapeHandlers {
    TLandscape::TLandscapeChangeEvent OnChange;
    TLandscape::TMapChangedEvent OnMapChanged;
    TLandscape::TNewBlockEvent OnNewBlock;
    TLandscape::TStaticChangedEvent OnStaticDeleted;
    TLandscape::TStaticChangedEvent OnStaticElevated;
    TLandscape::TStaticChangedEvent OnStaticHued;
    TLandscape::TStaticChangedEvent OnStaticInserted;
};

// Assigns the handlers to the landscape's events and empties all seven events when it goes, so
// that the landscape, which outlives the window, never calls into a freed window.
class TLandscapeEventsLink {
public:
    TLandscapeEventsLink(TLandscape& ALandscape, TLandscapeHandlers AHandlers);
    ~TLandscapeEventsLink();
    TLandscapeEventsLink(const TLandscapeEventsLink&) = delete;
    TLandscapeEventsLink& operator=(const TLandscapeEventsLink&) = delete;

private:
    TLandscape& FLandscape;
};
