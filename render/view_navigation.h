#pragma once

#include <Qt>
#include <cstdint>
#include <optional>

// The steps by which the keys and the scroll arrows move the view centre, in map cells (not
// screen directions: map X runs down-right on screen, map Y down-left).
struct TScrollStep {
    int32_t DeltaX = 0;
    int32_t DeltaY = 0;
    bool operator==(const TScrollStep&) const = default;
};

// The step of a key pressed in the map view, or nothing. Only with no modifier and no mouse
// button held; the keypad flag alone does not count, and keypad keys scroll with NumLock on
// (digits) and off (arrows, Home, PageUp, End, PageDown) alike, top-row digits never.
std::optional<TScrollStep> KeyScrollStep(int AKey, Qt::KeyboardModifiers AModifiers,
                                         Qt::MouseButtons AButtons);

// The step of scroll arrow 0 to 7 (clockwise from up-left), nothing for -1 or any other index.
std::optional<TScrollStep> ArrowScrollStep(int32_t AArrow);

// The centre moved by AStep, each coordinate clamped to the map (AWidth x AHeight cells).
void ClampedScroll(int32_t AX, int32_t AY, const TScrollStep& AStep, int32_t AWidth, int32_t AHeight,
                   uint16_t& ANewX, uint16_t& ANewY);
