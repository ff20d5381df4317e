/*
 * Gives the milliseconds since construction, wrapping after about 49.7 days.
 */
#include "render/elapsed_tick_clock.h"

TElapsedTickClock::TElapsedTickClock() {
    FTimer.start();
}

uint32_t TElapsedTickClock::GetTickCount() const {
    return static_cast<uint32_t>(FTimer.elapsed());
}
