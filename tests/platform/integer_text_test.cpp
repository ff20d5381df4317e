/*
 * Checks ParseInteger with a table of texts: leading blanks, a sign and a base prefix are
 * accepted, while leftover text or a value out of range gives std::nullopt.
 */
#include "platform/integer_text.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

struct Row {
    const char* text;
    std::optional<int32_t> value;
};

TEST(ParseInteger, ReadsEveryBaseAndRejectsTrailingText) {
    // A hexadecimal number may use all 32 bits, so $FFFFFFFF wraps to -1, while decimal 2147483648
    // is refused. A leading 0 alone does not mean octal: 010 is 10.
    const Row rows[] = {
        {"7", 7},
        {" \t7", 7},
        {"-12", -12},
        {"+5", 5},
        {"010", 10},
        {"$10", 16},
        {"x1F", 31},
        {"X1f", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"%101", 5},
        {"&17", 15},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"$100000000", std::nullopt},
        {"7 ", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"%2", std::nullopt},
        {"&8", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"--1", std::nullopt},
        {"0", 0},
        {"00x1", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ParseInteger(QString::fromLatin1(row.text)), row.value) << '"' << row.text << '"';
}

} // namespace
