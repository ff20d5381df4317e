/*
 * Trims with two indexes that close in from the ends; all-blank text makes them meet and gives an
 * empty array.
 */
#include "gamedata/mul_text.h"

namespace {

bool isBlank(char c) {
    // Without the cast, bytes from 0x80 up could be negative and count as blank.
    return static_cast<unsigned char>(c) <= 0x20;
}

} // namespace

QByteArray TrimMulText(const char* AData, int ALength) {
    int first = 0;
    int last = ALength;
    while (first < last && isBlank(AData[first]))
        ++first;
    while (last > first && isBlank(AData[last - 1]))
        --last;
    return QByteArray(AData + first, last - first);
}

QByteArray TrimMulText(const QByteArray& AText) {
    return TrimMulText(AText.constData(), static_cast<int>(AText.size()));
}
