#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <cstring>

// A little-endian cursor over a byte buffer that it does not own. Reads never leave the buffer:
// the bytes of a value that lie past the end read as 0 (the low bytes come first, so a value cut
// short keeps the bytes that were there), and the cursor still moves by the full width.
class TByteReader {
public:
    TByteReader(const uint8_t* AData, int64_t ASize) : FData(AData), FSize(ASize > 0 ? ASize : 0) {}
    explicit TByteReader(const QByteArray& AData);
    // The reader would outlive a temporary buffer.
    explicit TByteReader(QByteArray&&) = delete;

    int64_t Size() const { return FSize; }
    int64_t Position() const { return FPosition; }
    // Positions below 0 become 0; positions past the end are kept and read nothing.
    void SetPosition(int64_t APosition);
    void Skip(int64_t ACount);
    int64_t Remaining() const { return FPosition < FSize ? FSize - FPosition : 0; }

    // Copies ACount bytes to ABuffer, zero-filling what lies past the end; returns the bytes that
    // were really there.
    int64_t ReadRaw(void* ABuffer, int64_t ACount);

    uint8_t ReadByte() { return Read<uint8_t>(); }
    int8_t ReadShortInt() { return Read<int8_t>(); }
    uint16_t ReadWord() { return Read<uint16_t>(); }
    int16_t ReadSmallInt() { return Read<int16_t>(); }
    uint32_t ReadCardinal() { return Read<uint32_t>(); }
    int32_t ReadInteger() { return Read<int32_t>(); }
    uint64_t ReadUInt64() { return Read<uint64_t>(); }

private:
    // Inline: the cached files are parsed field by field, tens of thousands of records at once.
    template <typename T> T Read() {
        uchar bytes[sizeof(T)];
        if (FPosition >= 0 && FPosition <= FSize - int64_t(sizeof(T))) {
            std::memcpy(bytes, FData + FPosition, sizeof(T));
            FPosition += int64_t(sizeof(T));
        } else {
            ReadRaw(bytes, sizeof(T));
        }
        return qFromLittleEndian<T>(bytes);
    }

    const uint8_t* FData;
    int64_t FSize;
    int64_t FPosition = 0;
};
