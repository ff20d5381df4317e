#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// "RadarMap.cache": the radar colours of the last map seen, one 16-bit little-endian word per
// block in column-major order, no header. The server's checksum is zlib's CRC-32 of the same bytes.
class TRadarMapCache {
public:
    TRadarMapCache(QString AFileName, size_t ABlockCount);

    const QString& FileName() const { return FFileName; }

    // The cached colours when the file holds exactly one word per block and its CRC-32 equals
    // AChecksum; nothing otherwise (missing, another map's size, another map's colours). The
    // length is checked first, so a missing file never matches a checksum of 0 and a file of
    // another size is not read at all.
    std::optional<std::vector<uint16_t>> ReadMatching(uint32_t AChecksum) const;
    // Replaces the file as a whole; raises std::runtime_error when it cannot be written.
    void Write(const std::vector<uint16_t>& AColors) const;

    // The checksum the server sends for these colours.
    static uint32_t Checksum(const std::vector<uint16_t>& AColors);

private:
    QString FFileName;
    size_t FBlockCount;
};
