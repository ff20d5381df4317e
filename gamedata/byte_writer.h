#pragma once

#include <QByteArray>
#include <cstdint>

// Builds the file form of a record: little-endian values appended to a byte buffer.
class TByteWriter {
public:
    void WriteByte(uint8_t AValue);
    void WriteWord(uint16_t AValue);
    void WriteCardinal(uint32_t AValue);
    void WriteInteger(int32_t AValue);
    void WriteUInt64(uint64_t AValue);
    void WriteRaw(const void* AData, int64_t ACount);
    // AText cut to ALength bytes or padded with NUL bytes to it.
    void WriteFixedText(const QByteArray& AText, int ALength);

    const QByteArray& Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
};
