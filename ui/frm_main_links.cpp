/*
 * Hands a window's event handlers to the landscape for as long as the link object lives. The
 * constructor moves each handler over and replaces what the event held before; the destructor
 * empties the same events, whoever set them last.
 */
#include "ui/frm_main_links.h"

#include <utility>

TLandscapeEventsLink::TLandscapeEventsLink(TLandscape& ALandscape, TLandscapeHandlers AHandlers)
    : FLandscape(ALandscape) {
    FLandscape.OnChange = std::move(AHandlers.OnChange);
    FLandscape.OnMapChanged = std::move(AHandlers.OnMapChanged);
    FLandscape.OnNewBlock = std::move(AHandlers.OnNewBlock);
    FLandscape.OnStaticDeleted = std::move(AHandlers.OnStaticDeleted);
    FLandscape.OnStaticElevated = std::move(AHandlers.OnStaticElevated);
    FLandscape.OnStaticHued = std::move(AHandlers.OnStaticHued);
    FLandscape.OnStaticInserted = std::move(AHandlers.OnStaticInserted);
}

TLandscapeEventsLink::~TLandscapeEventsLink() {
    // A second link on the same landscape would lose its handlers here too.
    FLandscape.OnChange = nullptr;
    FLandscape.OnMapChanged = nullptr;
    FLandscape.OnNewBlock = nullptr;
    FLandscape.OnStaticDeleted = nullptr;
    FLandscape.OnStaticElevated = nullptr;
    FLandscape.OnStaticHued = nullptr;
    FLandscape.OnStaticInserted = nullptr;
}
