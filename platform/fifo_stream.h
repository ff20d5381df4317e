#pragma once

#include <cstdint>

// An in-memory byte stream that doubles as a queue: bytes are appended at the end, consumed from
// the front, and the visible part can be narrowed to a window so that a reader sees one packet's
// payload as a stream of its own. The position is always a buffer offset; size and seeking are
// relative to the window while one is set.
class TFifoStream {
public:
    enum SeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

    TFifoStream() = default;
    TFifoStream(const TFifoStream&) = delete;
    TFifoStream& operator=(const TFifoStream&) = delete;
    virtual ~TFifoStream();

    virtual int32_t GetSize();
    virtual void SetSize(int32_t NewSize);
    virtual int32_t Read(void* Buffer, int32_t Count);
    virtual int32_t Write(const void* Buffer, int32_t Count);
    virtual int32_t Seek(int32_t Offset, int Origin);

    // The stream base's position and size properties, which reach the virtual operations.
    int32_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(int32_t Position) { Seek(Position, soBeginning); }

    // Copies Count bytes from Source's position on (the whole of Source when Count is 0).
    int32_t CopyFrom(TFifoStream& Source, int32_t Count);

    void Clear();
    void Enqueue(const void* Buffer, int32_t Count);
    void Dequeue(int32_t Count);
    void Lock(int32_t Offset, int32_t Length);
    void Unlock();
    bool IsLocked() const { return FLockOffset != 0 || FLockSavedSize != 0; }

    const uint8_t* Memory() const { return FMemory; }
    // For filling the buffer in place (up to GetSize bytes from the start), without a copy.
    uint8_t* WritableMemory() { return FMemory; }
    int32_t Capacity() const { return FCapacity; }

protected:
    // Returns the buffer for the capacity that CalcCapacity makes of NewCapacity and stores that
    // capacity back; raises EStreamError when the buffer cannot be had, leaving the old one.
    virtual uint8_t* Realloc(int32_t& NewCapacity);
    int32_t CalcCapacity(int32_t NewCapacity) const;
    void SetCapacity(int32_t NewCapacity);
    void SetPointer(uint8_t* Memory, int32_t Size);

    uint8_t* FMemory = nullptr;
    int32_t FSize = 0;
    int32_t FLockSavedSize = 0;
    int32_t FPosition = 0;
    int32_t FLockOffset = 0;
    int32_t FCapacity = 0;
};
