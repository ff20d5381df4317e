/*
 * Walks the text once, past blanks, sign and base prefix, and gathers the digits in a 64-bit value
 * that is checked against the limit after each one.
 */
#include "platform/integer_text.h"

namespace {

int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    // Not below any base used here, so other characters fail the same test as digits too large for
    // the base.
    return 99;
}

} // namespace

std::optional<int32_t> ParseInteger(QStringView AText) {
    qsizetype i = 0;
    while (i < AText.size() && (AText[i] == u' ' || AText[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < AText.size() && (AText[i] == u'-' || AText[i] == u'+')) {
        negative = AText[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < AText.size()) {
        const QChar c = AText[i];
        if (c == u'$' || c == u'x' || c == u'X') {
            base = 16;
            ++i;
        } else if (c == u'0' && i + 1 < AText.size() && (AText[i + 1] == u'x' || AText[i + 1] == u'X')) {
            base = 16;
            i += 2;
        } else if (c == u'%') {
            base = 2;
            ++i;
        } else if (c == u'&') {
            base = 8;
            ++i;
        }
    }
    // A sign or prefix with no digits after it, such as "-" or "0x", is not a number.
    if (i >= AText.size())
        return std::nullopt;

    // Prefixed numbers are bit patterns of 32 bits; decimal ones are bounded by the signed range.
    const uint64_t limit = base == 10 ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull;
    uint64_t value = 0;
    for (; i < AText.size(); ++i) {
        const int digit = digitValue(AText[i]);
        if (digit >= base)
            return std::nullopt;
        // The value was at most 0xFFFFFFFF before this step, so 64 bits cannot overflow.
        value = value * uint64_t(base) + uint64_t(digit);
        if (value > limit)
            return std::nullopt;
    }
    const uint32_t bits = static_cast<uint32_t>(value);
    // Negated as unsigned, because 2147483648 has no positive int32_t: "-2147483648" works, and
    // "-$1" gives -1.
    return static_cast<int32_t>(negative ? 0u - bits : bits);
}
