#pragma once

#include <cstdint>

// The millisecond tick count that animations are timed with. It wraps around after 2^32 ms and is
// compared without sign, as the system's tick count is; tests hand in a clock they step by hand.
class TTickClock {
public:
    virtual ~TTickClock() = default;
    virtual uint32_t GetTickCount() const = 0;
};
