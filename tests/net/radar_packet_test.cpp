/*
 * Feeds TRadarPacket::Read with payloads whose first byte is a sub-id and checks the kind and
 * fields it returns. Each row of kCases becomes one test of the parameterised fixture. Truncated,
 * empty or unknown payloads must come back as K::Other, while a whole map takes as many complete
 * colours as fit.
 */
#include "net/radar_packet.h"

#include "platform/enhanced_memory_stream.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct RadarCase {
    const char* name;
    QByteArray payload;
    // Caps the colours of a whole map: with 2, the third colour of a longer payload is dropped.
    size_t maxColors;
    TRadarPacket::TKind kind;
    uint32_t checksum;
    std::vector<uint16_t> colors;
    std::vector<uint16_t> block; // X, Y, colour
};

// GoogleTest finds this by argument lookup and prints the case name instead of the struct's raw
// bytes.
void PrintTo(const RadarCase& ACase, std::ostream* AOut) {
    *AOut << ACase.name;
}

using K = TRadarPacket::TKind;

// Lengths are explicit because the payloads contain zero bytes, where a plain string would end.
// Values are low byte first: FF 7F is 0x7FFF.
const RadarCase kCases[] = {
    {"Checksum", QByteArray("\x01\x78\x56\x34\x12", 5), 4, K::Checksum, 0x12345678, {}, {}},
    {"ChecksumCutShort", QByteArray("\x01\x78\x56\x34", 4), 4, K::Other, 0, {}, {}},
    {"WholeMap", QByteArray("\x02\x01\x00\xFF\x7F", 5), 4, K::WholeMap, 0, {0x0001, 0x7FFF}, {}},
    {"WholeMapOddByteIgnored", QByteArray("\x02\x01\x00\x02", 4), 4, K::WholeMap, 0, {0x0001}, {}},
    {"WholeMapLongerThanTheMap",
     QByteArray("\x02\x01\x00\x02\x00\x03\x00", 7),
     2,
     K::WholeMap,
     0,
     {1, 2},
     {}},
    {"WholeMapEmpty", QByteArray("\x02", 1), 4, K::WholeMap, 0, {}, {}},
    {"OneBlock", QByteArray("\x03\x02\x00\x03\x00\x1F\x00", 7), 4, K::OneBlock, 0, {}, {2, 3, 0x1F}},
    {"OneBlockCutShort", QByteArray("\x03\x02\x00\x03\x00\x1F", 6), 4, K::Other, 0, {}, {}},
    {"UnknownSubId", QByteArray("\x04\x00\x00", 3), 4, K::Other, 0, {}, {}},
    {"Empty", QByteArray(), 4, K::Other, 0, {}, {}},
};

class RadarPacketRead : public ::testing::TestWithParam<RadarCase> {};

TEST_P(RadarPacketRead, ReadsOnlyWhatThePayloadHolds) {
    const RadarCase& c = GetParam();
    TEnhancedMemoryStream stream;
    stream.Write(c.payload.constData(), int32_t(c.payload.size()));
    // Writing leaves the position at the end, so it is moved back for Read.
    stream.SetPosition(0);
    const TRadarPacket packet = TRadarPacket::Read(stream, c.maxColors);
    EXPECT_EQ(packet.Kind, c.kind);
    EXPECT_EQ(packet.Checksum, c.checksum);
    EXPECT_EQ(packet.Colors, c.colors);
    if (c.kind == K::OneBlock) {
        EXPECT_EQ((std::vector<uint16_t>{packet.X, packet.Y, packet.Color}), c.block);
    }
}

INSTANTIATE_TEST_SUITE_P(Payloads, RadarPacketRead, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RadarCase>& AInfo) {
                             return std::string(AInfo.param.name);
                         });

} // namespace
