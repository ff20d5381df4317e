/*
 * Appends values to one growing buffer, so the order of the calls is the layout of the record.
 */
#include "gamedata/byte_writer.h"

#include <QtEndian>
#include <algorithm>

namespace {

// The argument's type sets the width, and the lowest byte goes first on any host: the word 0x1234
// is stored as 34 12.
template <typename T> void appendLittleEndian(QByteArray& bytes, T value) {
    char buffer[sizeof(T)];
    qToLittleEndian<T>(value, buffer);
    bytes.append(buffer, sizeof(T));
}

} // namespace

void TByteWriter::WriteByte(uint8_t AValue) {
    FBytes.append(static_cast<char>(AValue));
}
void TByteWriter::WriteWord(uint16_t AValue) {
    appendLittleEndian(FBytes, AValue);
}
void TByteWriter::WriteCardinal(uint32_t AValue) {
    appendLittleEndian(FBytes, AValue);
}
void TByteWriter::WriteInteger(int32_t AValue) {
    appendLittleEndian(FBytes, AValue);
}
void TByteWriter::WriteUInt64(uint64_t AValue) {
    appendLittleEndian(FBytes, AValue);
}

void TByteWriter::WriteRaw(const void* AData, int64_t ACount) {
    if (ACount > 0)
        FBytes.append(static_cast<const char*>(AData), static_cast<qsizetype>(ACount));
}

void TByteWriter::WriteFixedText(const QByteArray& AText, int ALength) {
    // With ALength 5, "abc" gains two NULs, while "abcdefg" is stored as "abcde" with no
    // terminator.
    const qsizetype kept = std::min<qsizetype>(AText.size(), ALength);
    FBytes.append(AText.constData(), kept);
    FBytes.append(ALength - kept, '\0');
}
