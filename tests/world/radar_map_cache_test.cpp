/*
 * Checks the radar colour cache against files built byte by byte here. A table of file contents
 * and server checksums drives ReadMatching, and a second test covers Write and Checksum. The
 * expected bytes and checksums come from wordBytes and zlib's crc32 instead of from the cache
 * class, so a mistake in the class cannot cancel itself out. Files live in a temporary folder made
 * for the single test run.
 */
#include "world/radar_map_cache.h"

#include "support/file_bytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

constexpr size_t kBlocks = 6;

// The cache's bytes written from the layout: little-endian words, nothing else.
QByteArray wordBytes(const std::vector<uint16_t>& AWords) {
    QByteArray bytes;
    for (const uint16_t word : AWords) {
        bytes += char(word & 0xFF);
        bytes += char(word >> 8);
    }
    return bytes;
}

// Starting from 0, zlib gives 0 for no bytes. The empty file with checksum 0 therefore matches on
// checksum and can only be refused for its size.
uint32_t crcOf(const QByteArray& ABytes) {
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(ABytes.constData()), uInt(ABytes.size())));
}

// Holds kBlocks words, the one length the cache accepts here. 0x1234 is stored as 34 12, so
// swapped bytes would show.
const std::vector<uint16_t> kColors{1, 2, 3, 0x7FFF, 0x1234, 6};

struct CacheCase {
    const char* name;
    std::optional<QByteArray> file; // nothing: no file
    uint32_t serverChecksum;
    bool accepted;
};

void PrintTo(const CacheCase& ACase, std::ostream* AOut) {
    *AOut << ACase.name;
}

// The shorter and longer rows carry their own correct checksum, so 3 or 7 words against 6 blocks
// is the sole reason to refuse them.
const CacheCase kCases[] = {
    {"Match", wordBytes(kColors), crcOf(wordBytes(kColors)), true},
    {"OtherColours", wordBytes({1, 2, 3, 4, 5, 6}), crcOf(wordBytes(kColors)), false},
    {"NoFile", std::nullopt, crcOf(wordBytes(kColors)), false},
    {"NoFileAndChecksumZero", std::nullopt, 0, false},
    {"EmptyFileAndChecksumZero", QByteArray(), 0, false},
    {"ShorterWithItsOwnChecksum", wordBytes({1, 2, 3}), crcOf(wordBytes({1, 2, 3})), false},
    {"LongerWithItsOwnChecksum", wordBytes({1, 2, 3, 4, 5, 6, 7}), crcOf(wordBytes({1, 2, 3, 4, 5, 6, 7})),
     false},
    {"OddLength", wordBytes(kColors) + 'x', crcOf(wordBytes(kColors)), false},
};

class RadarMapCacheRead : public ::testing::TestWithParam<CacheCase> {
protected:
    QTemporaryDir dir;
};

TEST_P(RadarMapCacheRead, AcceptsOnlyAFileOfTheMapsSizeWithTheServersChecksum) {
    const QString name = dir.filePath(QStringLiteral("RadarMap.cache"));
    if (GetParam().file)
        WriteFileBytes(name, *GetParam().file);
    const auto colors = TRadarMapCache(name, kBlocks).ReadMatching(GetParam().serverChecksum);
    EXPECT_EQ(colors.has_value(), GetParam().accepted);
    if (colors && GetParam().accepted) {
        EXPECT_EQ(*colors, kColors);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RadarMapCacheRead, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CacheCase>& AInfo) {
                             return std::string(AInfo.param.name);
                         });

TEST(RadarMapCache, WritesTheWordsAsTheServerChecksumsThem) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("RadarMap.cache"));
    // The old content is longer than the 12 bytes to be written. Without truncation 88 of the 'x'
    // bytes would remain and the comparison would fail.
    WriteFileBytes(name, QByteArray(100, 'x'));
    TRadarMapCache cache(name, kBlocks);
    cache.Write(kColors);
    EXPECT_EQ(ReadFileBytes(name), wordBytes(kColors));
    EXPECT_EQ(TRadarMapCache::Checksum(kColors), crcOf(wordBytes(kColors)));
    EXPECT_THROW(
        TRadarMapCache(dir.filePath(QStringLiteral("no/such/RadarMap.cache")), kBlocks).Write(kColors),
        std::runtime_error);
}

} // namespace
