/*
 * Checks the functions that turn navigation input into map movement, using tables of expected
 * results. Each KeyRow becomes a separate parameterised test that hands its key, modifiers and
 * buttons to KeyScrollStep and compares the optional step. The arrow test runs through the valid
 * indices and then some outside them. The clamping test applies steps to positions on a 64 by 128
 * map and reads the new position from two output arguments.
 */
#include "render/view_navigation.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct KeyRow {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButtons buttons;
    // std::nullopt means that the input gives no step at all, which is a different result from a
    // step of {0, 0}.
    std::optional<TScrollStep> step;
};

// GoogleTest finds this operator by argument-dependent lookup and prints the row's name when a
// test fails, instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& AStream, const KeyRow& ARow) {
    return AStream << ARow.name;
}

class KeyScrollStepTest : public ::testing::TestWithParam<KeyRow> {};

TEST_P(KeyScrollStepTest, GivesTheStepOnlyWithAnEmptyShiftState) {
    EXPECT_EQ(KeyScrollStep(GetParam().key, GetParam().modifiers, GetParam().buttons), GetParam().step);
}

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// Qt reports keypad digits with the same key codes as the top row, so this flag alone separates
// Pad8, which scrolls, from TopRow8, which does not.
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;
constexpr Qt::MouseButtons kNoButton = Qt::NoButton;

// Up, Down, Left and Right change both coordinates, while Q, E, Y and C change one. The two sets
// fit together: Up {-8, -8} is the sum of Q {-8, 0} and E {0, -8}.
const KeyRow kKeys[] = {
    {"Up", Qt::Key_Up, kNone, kNoButton, TScrollStep{-8, -8}},
    {"W", Qt::Key_W, kNone, kNoButton, TScrollStep{-8, -8}},
    {"Down", Qt::Key_Down, kNone, kNoButton, TScrollStep{8, 8}},
    {"S", Qt::Key_S, kNone, kNoButton, TScrollStep{8, 8}},
    {"Left", Qt::Key_Left, kNone, kNoButton, TScrollStep{-8, 8}},
    {"A", Qt::Key_A, kNone, kNoButton, TScrollStep{-8, 8}},
    {"Right", Qt::Key_Right, kNone, kNoButton, TScrollStep{8, -8}},
    {"D", Qt::Key_D, kNone, kNoButton, TScrollStep{8, -8}},
    {"Q", Qt::Key_Q, kNone, kNoButton, TScrollStep{-8, 0}},
    {"E", Qt::Key_E, kNone, kNoButton, TScrollStep{0, -8}},
    {"Y", Qt::Key_Y, kNone, kNoButton, TScrollStep{0, 8}},
    {"C", Qt::Key_C, kNone, kNoButton, TScrollStep{8, 0}},
    {"Pad8", Qt::Key_8, kPad, kNoButton, TScrollStep{-8, -8}},
    {"Pad2", Qt::Key_2, kPad, kNoButton, TScrollStep{8, 8}},
    {"Pad4", Qt::Key_4, kPad, kNoButton, TScrollStep{-8, 8}},
    {"Pad6", Qt::Key_6, kPad, kNoButton, TScrollStep{8, -8}},
    {"Pad7", Qt::Key_7, kPad, kNoButton, TScrollStep{-8, 0}},
    {"Pad9", Qt::Key_9, kPad, kNoButton, TScrollStep{0, -8}},
    {"Pad1", Qt::Key_1, kPad, kNoButton, TScrollStep{0, 8}},
    {"Pad3", Qt::Key_3, kPad, kNoButton, TScrollStep{8, 0}},
    // NumLock off: the keypad sends its second meanings.
    {"PadUpArrow", Qt::Key_Up, kPad, kNoButton, TScrollStep{-8, -8}},
    {"PadHome", Qt::Key_Home, kPad, kNoButton, TScrollStep{-8, 0}},
    {"PadPageUp", Qt::Key_PageUp, kPad, kNoButton, TScrollStep{0, -8}},
    {"PadEnd", Qt::Key_End, kPad, kNoButton, TScrollStep{0, 8}},
    {"PadPageDown", Qt::Key_PageDown, kPad, kNoButton, TScrollStep{8, 0}},
    {"TopRow8", Qt::Key_8, kNone, kNoButton, std::nullopt},
    {"Home", Qt::Key_Home, kNone, kNoButton, std::nullopt},
    {"PadW", Qt::Key_W, kPad, kNoButton, std::nullopt},
    {"OtherKey", Qt::Key_X, kNone, kNoButton, std::nullopt},
    {"Shift", Qt::Key_Up, Qt::ShiftModifier, kNoButton, std::nullopt},
    {"Ctrl", Qt::Key_W, Qt::ControlModifier, kNoButton, std::nullopt},
    {"Alt", Qt::Key_D, Qt::AltModifier, kNoButton, std::nullopt},
    {"ShiftOnThePad", Qt::Key_8, Qt::KeypadModifier | Qt::ShiftModifier, kNoButton, std::nullopt},
    {"LeftButtonHeld", Qt::Key_Up, kNone, Qt::LeftButton, std::nullopt},
    {"MiddleButtonHeld", Qt::Key_8, kPad, Qt::MiddleButton, std::nullopt},
};

// The row names become part of the test names, so a new row needs a unique name made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Rows, KeyScrollStepTest, ::testing::ValuesIn(kKeys),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST(ArrowScrollStep, GoesClockwiseFromUpLeftAndIgnoresTheRest) {
    // The position in this array is the arrow number, so the order of the entries is part of what
    // is tested.
    const TScrollStep expected[] = {{-8, 0}, {-8, -8}, {0, -8}, {8, -8}, {8, 0}, {8, 8}, {0, 8}, {-8, 8}};
    for (int arrow = 0; arrow < 8; ++arrow)
        EXPECT_EQ(ArrowScrollStep(arrow), expected[arrow]) << arrow;
    // -1 and 8 lie directly beside the valid range 0 to 7 and catch a bound that is off by one.
    for (int arrow : {-1, 8, 100})
        EXPECT_EQ(ArrowScrollStep(arrow), std::nullopt) << arrow;
}

TEST(ClampedScroll, StopsAtEachEdgeOfTheMap) {
    struct Row {
        int32_t x, y;
        TScrollStep step;
        uint16_t newX, newY;
    };
    // The axes are clamped separately: {3, 100} with {-8, 8} gives -5, held at 0, and 108, which
    // fits. {60, 120} with {8, 8} would reach 68 and 128 and stops at 63 and 127, the last cells.
    // The row at x = 100 starts beyond the map and is still brought back to 63.
    const Row rows[] = {
        {0, 0, {-8, -8}, 0, 0},   {3, 100, {-8, 8}, 0, 108}, {60, 120, {8, 8}, 63, 127},
        {100, 5, {8, -8}, 63, 0}, {20, 30, {8, 0}, 28, 30},
    };
    for (const Row& row : rows) {
        // No row expects 1, so an output that ClampedScroll leaves unwritten fails the comparison.
        uint16_t x = 1;
        uint16_t y = 1;
        ClampedScroll(row.x, row.y, row.step, 64, 128, x, y);
        EXPECT_EQ(x, row.newX) << row.x << "," << row.y;
        EXPECT_EQ(y, row.newY) << row.x << "," << row.y;
    }
}

} // namespace
