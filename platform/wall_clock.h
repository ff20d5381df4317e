#pragma once

#include <cstdint>

// The local wall-clock time in milliseconds (local date and time counted as if they were UTC), for
// the keep-alive and the repaint pacing, which compare local times as the user's clock shows them.
int64_t LocalWallClockMs();
