/*
 * Turns keys and scroll arrows into steps of the view centre and applies a step within the map's
 * bounds. Both inputs choose from the same eight steps, so a key and an arrow of the same
 * direction move alike. ClampedScroll then gives the new centre for a step.
 */
#include "render/view_navigation.h"

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kStep = 8;
// Map axes run diagonally on screen, so a straight move changes both coordinates and a diagonal
// move only one: up is (-8, -8), up-left is (-8, 0).
constexpr TScrollStep kUp{-kStep, -kStep};
constexpr TScrollStep kDown{kStep, kStep};
constexpr TScrollStep kLeft{-kStep, kStep};
constexpr TScrollStep kRight{kStep, -kStep};
constexpr TScrollStep kUpLeft{-kStep, 0};
constexpr TScrollStep kUpRight{0, -kStep};
constexpr TScrollStep kDownLeft{0, kStep};
constexpr TScrollStep kDownRight{kStep, 0};

std::optional<TScrollStep> keypadStep(int AKey) {
    switch (AKey) {
    case Qt::Key_8:
    case Qt::Key_Up:
        return kUp;
    case Qt::Key_2:
    case Qt::Key_Down:
        return kDown;
    case Qt::Key_4:
    case Qt::Key_Left:
        return kLeft;
    case Qt::Key_6:
    case Qt::Key_Right:
        return kRight;
    case Qt::Key_7:
    case Qt::Key_Home:
        return kUpLeft;
    case Qt::Key_9:
    case Qt::Key_PageUp:
        return kUpRight;
    case Qt::Key_1:
    case Qt::Key_End:
        return kDownLeft;
    case Qt::Key_3:
    case Qt::Key_PageDown:
        return kDownRight;
    default:
        return std::nullopt;
    }
}

std::optional<TScrollStep> mainKeyStep(int AKey) {
    switch (AKey) {
    case Qt::Key_Up:
    case Qt::Key_W:
        return kUp;
    case Qt::Key_Down:
    case Qt::Key_S:
        return kDown;
    case Qt::Key_Left:
    case Qt::Key_A:
        return kLeft;
    case Qt::Key_Right:
    case Qt::Key_D:
        return kRight;
    case Qt::Key_Q:
        return kUpLeft;
    case Qt::Key_E:
        return kUpRight;
    case Qt::Key_Y:
        return kDownLeft;
    case Qt::Key_C:
        return kDownRight;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<TScrollStep> KeyScrollStep(int AKey, Qt::KeyboardModifiers AModifiers,
                                         Qt::MouseButtons AButtons) {
    // The keypad flag is masked out before the test, so keypad 8 passes while Shift with keypad 8
    // does not.
    if ((AModifiers & ~Qt::KeypadModifier) != Qt::NoModifier || AButtons != Qt::NoButton)
        return std::nullopt;
    // The flag picks the table: a digit has a step only in the keypad one, a letter only in the
    // main one.
    return AModifiers.testFlag(Qt::KeypadModifier) ? keypadStep(AKey) : mainKeyStep(AKey);
}

std::optional<TScrollStep> ArrowScrollStep(int32_t AArrow) {
    // The order is the arrow index itself: 0 is up-left, 3 is right, 7 is left.
    static constexpr std::array<TScrollStep, 8> kArrows{kUpLeft,    kUp,   kUpRight,  kRight,
                                                        kDownRight, kDown, kDownLeft, kLeft};
    if (AArrow < 0 || AArrow >= int32_t(kArrows.size()))
        return std::nullopt;
    return kArrows[size_t(AArrow)];
}

void ClampedScroll(int32_t AX, int32_t AY, const TScrollStep& AStep, int32_t AWidth, int32_t AHeight,
                   uint16_t& ANewX, uint16_t& ANewY) {
    // Each coordinate is clamped on its own, so at an edge a two-axis step still slides along it.
    // With a width of 512, X 508 + 8 stops at 511, and 3 - 8 stops at 0. The inner max keeps the
    // upper bound from falling below 0 for an empty map, as clamp requires.
    ANewY = uint16_t(std::clamp(AY + AStep.DeltaY, 0, std::max(AHeight - 1, 0)));
    ANewX = uint16_t(std::clamp(AX + AStep.DeltaX, 0, std::max(AWidth - 1, 0)));
}
