#pragma once

#include "net/access_level.h"

#include <QSize>
#include <functional>

// What the option windows ask of the main window of their login. Unassigned hooks are skipped.
struct TToolWindowHooks {
    // The draw list must be rebuilt, or only its filters applied again.
    std::function<void()> MarkScreenStale;
    std::function<void()> MarkFilterStale;
    // Whether the random list hides by itself (mnuAutoHideRandomList), and applying that layout again.
    std::function<bool()> RandomListAutoHidden;
    std::function<void()> ApplyRandomListLayout;
    // The user's current access level and the map's width and height in cells.
    std::function<TAccessLevel()> AccessLevel;
    std::function<QSize()> MapCellSize;
};
