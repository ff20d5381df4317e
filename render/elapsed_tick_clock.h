#pragma once

#include "render/tick_clock.h"

#include <QElapsedTimer>

// The tick clock of the running program: milliseconds of a monotonic timer started with the clock,
// cut to 32 bits.
class TElapsedTickClock final : public TTickClock {
public:
    TElapsedTickClock();
    uint32_t GetTickCount() const override;

private:
    QElapsedTimer FTimer;
};
