#pragma once

#include "platform/fifo_stream.h"

#include <QByteArray>
#include <cstdint>

// The byte queue with typed little-endian readers and writers: the buffer of every packet, of the
// send and receive queues and of every packet receiver's argument. A typed read past the visible
// window yields 0 for the missing bytes and reports nothing.
class TEnhancedMemoryStream : public TFifoStream {
public:
    uint8_t ReadByte();
    int8_t ReadShortInt();
    uint16_t ReadWord();
    int16_t ReadSmallInt();
    uint32_t ReadCardinal();
    int32_t ReadInteger();
    bool ReadBoolean();
    // Bytes up to a NUL or the window's end, every lone CR or LF turned into CR LF; the position
    // moves past the raw bytes and the NUL.
    QByteArray ReadStringNull();

    void WriteBoolean(bool Value);
    void WriteByte(uint8_t Value);
    void WriteShortInt(int8_t Value);
    void WriteWord(uint16_t Value);
    void WriteSmallInt(int16_t Value);
    void WriteCardinal(uint32_t Value);
    void WriteInteger(int32_t Value);
    // The bytes as they are, then one NUL.
    void WriteStringNull(const QByteArray& Value);
};
