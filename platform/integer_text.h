#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

// Reads a 32-bit signed integer from text as the program's lists and files write it: optional
// leading blanks or tabs, an optional sign, an optional base prefix ('$', 'x', 'X', '0x' or '0X'
// hexadecimal, '%' binary, '&' octal), then digits of that base and nothing after them.
// Decimal numbers must fit the signed range; numbers with a base prefix may use all 32 bits and are
// taken as their bit pattern ("$FFFFFFFF" is -1). Anything else gives no value.
std::optional<int32_t> ParseInteger(QStringView AText);
