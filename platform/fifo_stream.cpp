/*
 * Keeps one heap buffer with a size, a capacity and a position, and serves it both as a seekable
 * stream and as a queue. Lock narrows the stream in place by swapping FSize for the window's
 * length, so Read and Seek work on that part without a copy. SetSize, Write, Enqueue and Dequeue
 * call Unlock first because they need the real size. Capacity changes pass through CalcCapacity,
 * which works in whole pages.
 */
#include "platform/fifo_stream.h"

#include "platform/stream_error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr int64_t kPageSize = 4096;
constexpr int64_t kMaxSize = std::numeric_limits<int32_t>::max();
// The largest page multiple that a 32-bit capacity can hold.
constexpr int64_t kMaxCapacity = kMaxSize / kPageSize * kPageSize;
const char* const kOutOfMemory = "Out of memory while expanding memory stream";

} // namespace

TFifoStream::~TFifoStream() {
    Clear();
}

int32_t TFifoStream::GetSize() {
    return FSize;
}

void TFifoStream::SetSize(int32_t NewSize) {
    Unlock();
    NewSize = std::max<int32_t>(NewSize, 0);
    const int32_t oldSize = FSize;
    // Runs before FSize changes, so that a failed allocation leaves the size and position matching
    // the old buffer.
    SetCapacity(NewSize);
    // Grown bytes are zeroed so that no stale heap content can reach the wire.
    if (NewSize > oldSize)
        std::memset(FMemory + oldSize, 0, static_cast<size_t>(NewSize - oldSize));
    FSize = NewSize;
    if (FPosition > NewSize)
        FPosition = NewSize;
}

int32_t TFifoStream::Read(void* Buffer, int32_t Count) {
    // FPosition counts from the buffer's start but FSize from the window's, so they compare only
    // after the lock offset is taken off. With a 10-byte window at offset 20 and the position at
    // 25, relative is 5 and at most 5 bytes are read.
    const int64_t relative = int64_t(FPosition) - FLockOffset;
    // A position before the window (or before the buffer) reads nothing rather than foreign memory.
    if (FSize <= 0 || Count <= 0 || relative < 0 || FPosition < 0 || relative >= FSize)
        return 0;
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(Count, FSize - relative));
    std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int32_t TFifoStream::Write(const void* Buffer, int32_t Count) {
    Unlock();
    if (Count <= 0)
        return 0;
    if (FPosition < 0)
        throw EStreamError("Cannot write before the start of a memory stream");
    // Summed in 64 bits, since a position near the 32-bit limit plus Count would overflow before
    // the check.
    const int64_t end = int64_t(FPosition) + Count;
    if (end > kMaxCapacity)
        throw EStreamError(kOutOfMemory);
    if (end > FSize) {
        if (end > FCapacity)
            SetCapacity(static_cast<int32_t>(end));
        // A seek may have left the position past the end: with size 4 and position 10, offsets 4
        // to 9 are zeroed before the new bytes land.
        if (FPosition > FSize)
            std::memset(FMemory + FSize, 0, static_cast<size_t>(FPosition - FSize));
        FSize = static_cast<int32_t>(end);
    }
    std::memcpy(FMemory + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = static_cast<int32_t>(end);
    return Count;
}

// The target is not held to the data: out there Read returns 0, while Write fills the gap or
// throws for a negative position. Offset is added for soEnd too, so a negative one steps back from
// the end.
int32_t TFifoStream::Seek(int32_t Offset, int Origin) {
    int64_t target = FPosition;
    switch (Origin) {
    case soBeginning:
        target = int64_t(FLockOffset) + Offset;
        break;
    case soCurrent:
        target = int64_t(FPosition) + Offset;
        break;
    case soEnd:
        target = int64_t(FLockOffset) + FSize + Offset;
        break;
    default:
        break;
    }
    FPosition =
        static_cast<int32_t>(std::clamp<int64_t>(target, std::numeric_limits<int32_t>::min(), kMaxSize));
    return FPosition - FLockOffset;
}

// Writes at this stream's own position, and stops early when Source runs out, so the result can be
// less than Count.
int32_t TFifoStream::CopyFrom(TFifoStream& Source, int32_t Count) {
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.GetSize();
    }
    int32_t copied = 0;
    uint8_t chunk[8192];
    while (copied < Count) {
        const int32_t want = std::min<int32_t>(Count - copied, sizeof chunk);
        const int32_t got = Source.Read(chunk, want);
        if (got <= 0)
            break;
        Write(chunk, got);
        copied += got;
    }
    return copied;
}

void TFifoStream::Clear() {
    FSize = 0;
    FLockSavedSize = 0;
    FPosition = 0;
    FLockOffset = 0;
    // A capacity of 0 makes Realloc free the buffer. When the destructor gets here, the virtual
    // call reaches this class's Realloc, not an override.
    SetCapacity(0);
}

void TFifoStream::Enqueue(const void* Buffer, int32_t Count) {
    Unlock();
    // Write works at the position, so the position is moved to the end for the append and put back
    // on both ways out.
    const int32_t saved = FPosition;
    FPosition = FSize;
    try {
        Write(Buffer, Count);
    } catch (...) {
        FPosition = saved;
        throw;
    }
    FPosition = saved;
}

void TFifoStream::Dequeue(int32_t Count) {
    Unlock();
    Count = std::max<int32_t>(Count, 0);
    if (Count >= FSize) {
        SetSize(0);
        return;
    }
    const int32_t remaining = FSize - Count;
    // When the rest needs fewer pages it moves to a smaller block, which gives memory back as the
    // queue drains. The old buffer is freed only after the copy, so a failed malloc leaves the
    // bytes in place.
    const int32_t capacity = CalcCapacity(remaining);
    if (capacity == FCapacity) {
        std::memmove(FMemory, FMemory + Count, static_cast<size_t>(remaining));
    } else {
        auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(capacity)));
        if (!buffer)
            throw EStreamError(kOutOfMemory);
        std::memcpy(buffer, FMemory + Count, static_cast<size_t>(remaining));
        std::free(FMemory);
        FMemory = buffer;
        FCapacity = capacity;
    }
    FSize = remaining;
    // The position follows its byte: after 100 bytes are dropped, 130 becomes 30, and a position
    // inside the dropped part becomes 0.
    FPosition = std::max<int32_t>(FPosition - Count, 0);
}

// A second Lock is ignored until Unlock. The range is taken as given, so the caller must keep it
// inside the stored bytes, and the position does not move to the window's start.
void TFifoStream::Lock(int32_t Offset, int32_t Length) {
    if (IsLocked())
        return;
    FLockOffset = Offset;
    FLockSavedSize = FSize;
    FSize = Length;
}

void TFifoStream::Unlock() {
    if (!IsLocked())
        return;
    FLockOffset = 0;
    FSize = FLockSavedSize;
    FLockSavedSize = 0;
}

// Growth takes at least five quarters of the old capacity, so that small appends do not reallocate
// each time: from 8192, a request for 8193 becomes 10240 and rounds up to 12288. A smaller request
// is only rounded.
int32_t TFifoStream::CalcCapacity(int32_t NewCapacity) const {
    if (NewCapacity <= 0)
        return 0;
    int64_t n = NewCapacity;
    if (n > FCapacity) {
        const int64_t grown = int64_t(FCapacity) * 5 / 4;
        if (grown > n)
            n = grown;
    }
    n = (n + kPageSize - 1) / kPageSize * kPageSize;
    return static_cast<int32_t>(std::min<int64_t>(n, kMaxCapacity));
}

uint8_t* TFifoStream::Realloc(int32_t& NewCapacity) {
    if (NewCapacity > kMaxCapacity)
        throw EStreamError(kOutOfMemory);
    NewCapacity = CalcCapacity(NewCapacity);
    if (NewCapacity == FCapacity)
        return FMemory;
    if (NewCapacity == 0) {
        std::free(FMemory);
        return nullptr;
    }
    auto* buffer = static_cast<uint8_t*>(std::realloc(FMemory, static_cast<size_t>(NewCapacity)));
    if (!buffer)
        throw EStreamError(kOutOfMemory);
    return buffer;
}

// Realloc rewrites its argument to the rounded capacity, so FCapacity must be taken after the
// call. If it throws, neither field has changed.
void TFifoStream::SetCapacity(int32_t NewCapacity) {
    uint8_t* buffer = Realloc(NewCapacity);
    FMemory = buffer;
    FCapacity = NewCapacity;
}

void TFifoStream::SetPointer(uint8_t* Memory, int32_t Size) {
    FMemory = Memory;
    FSize = Size;
}
