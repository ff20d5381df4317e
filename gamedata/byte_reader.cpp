/*
 * Moves a cursor over borrowed bytes and supplies zeros past their end; ReadRaw also serves the
 * header's typed reads when a value crosses that end.
 */
#include "gamedata/byte_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

TByteReader::TByteReader(const QByteArray& AData)
    : FData(reinterpret_cast<const uint8_t*>(AData.constData())), FSize(AData.size()) {}

void TByteReader::SetPosition(int64_t APosition) {
    FPosition = std::max<int64_t>(APosition, 0);
}

// A negative count moves back, stopping at 0.
void TByteReader::Skip(int64_t ACount) {
    // Saturate instead of overflowing on absurd counts.
    if (ACount > 0 && FPosition > std::numeric_limits<int64_t>::max() - ACount)
        FPosition = std::numeric_limits<int64_t>::max();
    else
        SetPosition(FPosition + ACount);
}

int64_t TByteReader::ReadRaw(void* ABuffer, int64_t ACount) {
    if (ACount <= 0)
        return 0;
    // With 2 bytes left and ACount 4, two are copied, two zeroed, the cursor moves 4 and 2 is
    // returned.
    const int64_t available = std::min(ACount, Remaining());
    if (available > 0)
        std::memcpy(ABuffer, FData + FPosition, static_cast<size_t>(available));
    if (available < ACount)
        std::memset(static_cast<uint8_t*>(ABuffer) + available, 0, static_cast<size_t>(ACount - available));
    Skip(ACount);
    return available;
}
