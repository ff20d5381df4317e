/*
 * Turns the byte queue into a typed one: two templates convert between host integers and
 * little-endian bytes, and the public integer readers and writers are thin calls to them. The
 * bytes pass through the base's Read and Write, so a typed read stops at the window's end and
 * moves the shared position, while a typed write first drops the window.
 */
#include "platform/enhanced_memory_stream.h"

#include <QtEndian>

namespace {

// The zeroed array is what makes a short read yield 0 for the missing high bytes: with only the
// byte 0x34 left in the window, ReadWord returns 0x0034.
template <typename T> T readLittleEndian(TEnhancedMemoryStream& stream) {
    uchar bytes[sizeof(T)] = {};
    stream.Read(bytes, sizeof(T));
    return qFromLittleEndian<T>(bytes);
}

template <typename T> void writeLittleEndian(TEnhancedMemoryStream& stream, T value) {
    uchar bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    stream.Write(bytes, sizeof(T));
}

} // namespace

uint8_t TEnhancedMemoryStream::ReadByte() {
    return readLittleEndian<uint8_t>(*this);
}
int8_t TEnhancedMemoryStream::ReadShortInt() {
    return readLittleEndian<int8_t>(*this);
}
uint16_t TEnhancedMemoryStream::ReadWord() {
    return readLittleEndian<uint16_t>(*this);
}
int16_t TEnhancedMemoryStream::ReadSmallInt() {
    return readLittleEndian<int16_t>(*this);
}
uint32_t TEnhancedMemoryStream::ReadCardinal() {
    return readLittleEndian<uint32_t>(*this);
}
int32_t TEnhancedMemoryStream::ReadInteger() {
    return readLittleEndian<int32_t>(*this);
}
bool TEnhancedMemoryStream::ReadBoolean() {
    return ReadByte() != 0;
}

QByteArray TEnhancedMemoryStream::ReadStringNull() {
    constexpr char CR = 13, LF = 10;
    QByteArray raw;
    for (;;) {
        char c = 0;
        if (Read(&c, 1) != 1) {
            // No NUL before the window's end: the position still moves one past it.
            Seek(1, soCurrent);
            break;
        }
        if (c == 0)
            break;
        raw.append(c);
    }

    // A second pass, because each decision needs the raw neighbours: "a\nb\r\nc" becomes
    // "a\r\nb\r\nc", the existing pair staying as it is.
    QByteArray result;
    result.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == LF && (i == 0 || raw[i - 1] != CR))
            result.append(CR);
        result.append(c);
        if (c == CR && (i + 1 == raw.size() || raw[i + 1] != LF))
            result.append(LF);
    }
    return result;
}

void TEnhancedMemoryStream::WriteBoolean(bool Value) {
    WriteByte(Value ? 1 : 0);
}
void TEnhancedMemoryStream::WriteByte(uint8_t Value) {
    writeLittleEndian(*this, Value);
}
void TEnhancedMemoryStream::WriteShortInt(int8_t Value) {
    writeLittleEndian(*this, Value);
}
void TEnhancedMemoryStream::WriteWord(uint16_t Value) {
    writeLittleEndian(*this, Value);
}
void TEnhancedMemoryStream::WriteSmallInt(int16_t Value) {
    writeLittleEndian(*this, Value);
}
void TEnhancedMemoryStream::WriteCardinal(uint32_t Value) {
    writeLittleEndian(*this, Value);
}
void TEnhancedMemoryStream::WriteInteger(int32_t Value) {
    writeLittleEndian(*this, Value);
}

// Value should hold no NUL of its own, since ReadStringNull stops at the first one.
void TEnhancedMemoryStream::WriteStringNull(const QByteArray& Value) {
    Write(Value.constData(), static_cast<int32_t>(Value.size()));
    WriteByte(0);
}
