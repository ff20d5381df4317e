/*
 * Pins the bytes that BuildLargeScalePacket makes from a TLargeScaleSettings. Rows in kLayouts
 * pair settings with the expected hex, where an unchecked block is a single 00 and a checked one
 * adds its fields. Further tests cover the limits, where areas past the 255th are left out but a
 * missing area or an overlong checked list gives no packet, and the compressed wrapper, which must
 * inflate to the same bytes.
 */
#include "net/compressed_packet.h"
#include "net/large_scale_packet.h"
#include "support/inflate_packet.h"

#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Settings = TLargeScaleSettings;

// Copies the whole stream, header included, so the result may outlive a temporary packet.
QByteArray bytesOf(TPacket& APacket) {
    TEnhancedMemoryStream& stream = APacket.Stream();
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
}

// The corners are given larger first and must come out as 10, 20, 30, 40. AChange runs after the
// area is set and may be empty.
Settings oneArea(const std::function<void(Settings&)>& AChange = {}) {
    Settings settings;
    settings.Areas = {{30, 40, 10, 20}};
    if (AChange)
        AChange(settings);
    return settings;
}

struct LayoutRow {
    const char* name;
    Settings settings;
    const char* hex;
};

// Id, total length, then: count, areas, the five blocks.
const LayoutRow kLayouts[] = {
    {"altitude range, written smaller first, area corners in order", oneArea([](Settings& s) {
         // One area and five unchecked blocks take 5 + 1 + 8 + 5 = 19 bytes (0x13). The range
         // block has 4 bytes instead of 1, hence 0x16.
         s.Altitude = {true, true, 5, -3, 0};
     }),
     "0e 16 00 00 00 01 0a 00 14 00 1e 00 28 00 00 01 01 fd 05 00 00 00"},
    {"defaults: nothing checked", Settings{{{1, 2, 3, 4}}, {}, {}, {}, {}, {}},
     "0e 13 00 00 00 01 01 00 02 00 03 00 04 00 00 00 00 00 00"},
    {"copy alone", oneArea([](Settings& s) {
         s.CopyMove = {true, 0, 5, 6, false};
     }),
     "0e 1d 00 00 00 01 0a 00 14 00 1e 00 28 00 01 00 05 00 00 00 06 00 00 00 00 00 00 00 00"},
    {"move with a negative offset, erasing the target", oneArea([](Settings& s) {
         // -65536 is 0xFFFF0000 and is sent low byte first, as 00 00 ff ff.
         s.CopyMove = {true, 1, -1, -65536, true};
     }),
     "0e 1d 00 00 00 01 0a 00 14 00 1e 00 28 00 01 01 ff ff ff ff 00 00 ff ff 01 00 00 00 00"},
    {"relative altitude alone", oneArea([](Settings& s) {
         // With the second flag off, mode 02 and the single byte f9 (-7) are written and both 9s
         // are left out.
         s.Altitude = {true, false, 9, 9, -7};
     }),
     "0e 15 00 00 00 01 0a 00 14 00 1e 00 28 00 00 01 02 f9 00 00 00"},
    {"draw terrain alone", oneArea([](Settings& s) {
         // Order and duplicates are kept: a 16-bit count of 3, then 3, 0x3FFF and 3 again.
         s.DrawTerrain = {true, {3, 0x3FFF, 3}};
     }),
     "0e 1b 00 00 00 01 0a 00 14 00 1e 00 28 00 00 00 01 03 00 03 00 ff 3f 03 00 00 00"},
    {"draw terrain with an empty list", oneArea([](Settings& s) { s.DrawTerrain.Checked = true; }),
     "0e 15 00 00 00 01 0a 00 14 00 1e 00 28 00 00 00 01 00 00 00 00"},
    {"delete every static at the default altitudes",
     oneArea([](Settings& s) { s.DeleteStatics.Checked = true; }),
     "0e 17 00 00 00 01 0a 00 14 00 1e 00 28 00 00 00 00 01 00 00 80 7f 00"},
    {"delete listed statics in a range given upside down", oneArea([](Settings& s) {
         s.DeleteStatics = {true, {0x4001, 0xC005}, 10, -5};
     }),
     "0e 1b 00 00 00 01 0a 00 14 00 1e 00 28 00 00 00 00 01 02 00 01 40 05 c0 fb 0a 00"},
    {"insert on terrain", oneArea([](Settings& s) {
         // The 7 is not written: a value follows the placement byte for OnZ alone, as in the row
         // ending 03 32, where 0x32 is 50.
         s.InsertStatics = {true, {0x4002}, 100, Settings::TPlacement::OnTerrain, 7};
     }),
     "0e 19 00 00 00 01 0a 00 14 00 1e 00 28 00 00 00 00 00 01 01 00 02 40 64 01"},
    {"insert on top", oneArea([](Settings& s) {
         s.InsertStatics = {true, {}, 0, Settings::TPlacement::OnTop, 7};
     }),
     "0e 17 00 00 00 01 0a 00 14 00 1e 00 28 00 00 00 00 00 01 00 00 00 02"},
    {"insert at an altitude", oneArea([](Settings& s) {
         s.InsertStatics = {true, {0x4002}, 30, Settings::TPlacement::OnZ, 50};
     }),
     "0e 1a 00 00 00 01 0a 00 14 00 1e 00 28 00 00 00 00 00 01 01 00 02 40 1e 03 32"},
    {"all together, two areas",
     [] {
         // Shows that the blocks follow each other without gaps: 22 bytes up to the areas, then 11
         // + 4 + 5 + 7 + 8 make 57, or 0x39.
         Settings s;
         s.Areas = {{0, 0, 7, 7}, {100, 5, 50, 5}};
         s.CopyMove = {true, 1, 8, -8, false};
         s.Altitude = {true, true, -128, 127, 0};
         s.DrawTerrain = {true, {1}};
         s.DeleteStatics = {true, {0x4000}, -1, 1};
         s.InsertStatics = {true, {0xFFFF}, 1, Settings::TPlacement::OnZ, 100};
         return s;
     }(),
     "0e 39 00 00 00 02 00 00 00 00 07 00 07 00 32 00 05 00 64 00 05 00"
     " 01 01 08 00 00 00 f8 ff ff ff 00"
     " 01 01 80 7f"
     " 01 01 00 01 00"
     " 01 01 00 00 40 ff 01"
     " 01 01 00 ff ff 01 03 64"},
};

class LargeScalePacketLayout : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(LargeScalePacketLayout, WritesTheExactBytes) {
    const std::unique_ptr<TPacket> packet = BuildLargeScalePacket(GetParam().settings);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->PacketID(), 0x0E);
    EXPECT_EQ(bytesOf(*packet).toHex(' '), QByteArray(GetParam().hex));
}

INSTANTIATE_TEST_SUITE_P(Rows, LargeScalePacketLayout, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutRow>& AInfo) {
                             // Test names may hold just letters, digits and underscores, which
                             // rules out the texts in name.
                             return "row" + std::to_string(AInfo.index);
                         });

TEST(LargeScalePacket, SendsTheFirst255AreasOf300) {
    Settings settings;
    QByteArray areas;
    for (int i = 0; i < 300; ++i) {
        settings.Areas.push_back({i, 2 * i, i + 1, 0});
        // The count is one byte, so expected bytes stop at 255 areas. The last, i = 254, is
        // written as 254, 0, 255, 508, with 508 as fc 01.
        if (i < 255)
            for (const int value : {i, 0, i + 1, 2 * i})
                areas += QByteArray(1, char(value & 0xFF)) + char(value >> 8);
    }
    const std::unique_ptr<TPacket> packet = BuildLargeScalePacket(settings);
    ASSERT_NE(packet, nullptr);
    // 2051 is 0x0803, so the low bytes are 03 08 and the upper two are zero.
    const uint32_t length = 5 + 1 + 255 * 8 + 5;
    const QByteArray expected = QByteArray(1, '\x0E') + char(length & 0xFF) + char(length >> 8) +
                                QByteArray(2, '\0') + char(0xFF) + areas + QByteArray(5, '\0');
    EXPECT_EQ(bytesOf(*packet).toHex(' '), expected.toHex(' '));
}

TEST(LargeScalePacket, TheCompressedWrapperInflatesToTheBuiltBytes) {
    const Settings settings = kLayouts[std::size(kLayouts) - 1].settings;
    const QByteArray built = bytesOf(*BuildLargeScalePacket(settings));
    // Built a second time because the wrapper takes ownership of its packet.
    TCompressedPacket wrapper(BuildLargeScalePacket(settings));
    const QByteArray sent = bytesOf(wrapper);
    // Comparing as text needs a size from 16 to 255, which prints as exactly two hex digits.
    ASSERT_EQ(sent.left(5).toHex(' '),
              (QByteArray("01 ") + QByteArray::number(sent.size(), 16) + " 00 00 00"));
    EXPECT_EQ(InflateCompressedPayload(sent.mid(5)), std::optional<QByteArray>(built));
}

TEST(LargeScalePacket, NoAreaBuildsNothing) {
    Settings settings;
    // A checked block shows that work to do does not make up for the missing area.
    settings.Altitude.Checked = true;
    EXPECT_EQ(BuildLargeScalePacket(settings), nullptr);
}

TEST(LargeScalePacket, OnlyAWrittenListMustFitItsCount) {
    // One entry over the limit. The lambdas below hold it by reference, so it must outlive rows.
    const std::vector<uint16_t> tooLong(kMaxLargeScaleTiles + 1, 0x4001);
    struct Row {
        const char* name;
        std::function<void(Settings&)> change;
        bool fits;
    };
    const Row rows[] = {
        {"unchecked lists are not written",
         [&](Settings& s) {
             s.DrawTerrain.Tiles = tooLong;
             s.DeleteStatics.Tiles = tooLong;
             s.InsertStatics.Tiles = tooLong;
         },
         true},
        {"the largest count",
         [&](Settings& s) {
             s.InsertStatics = {true, std::vector<uint16_t>(kMaxLargeScaleTiles, 0x4001)};
         },
         true},
        {"terrain",
         [&](Settings& s) {
             s.DrawTerrain = {true, tooLong};
         },
         false},
        {"delete",
         [&](Settings& s) {
             s.DeleteStatics = {true, tooLong};
         },
         false},
        {"insert",
         [&](Settings& s) {
             s.InsertStatics = {true, tooLong};
         },
         false},
    };
    for (const Row& row : rows) {
        const Settings settings = oneArea(row.change);
        // The check and the builder must agree, so that a list reported as fitting does yield a
        // packet.
        EXPECT_EQ(LargeScaleTileListsFit(settings), row.fits) << row.name;
        EXPECT_EQ(BuildLargeScalePacket(settings) != nullptr, row.fits) << row.name;
    }
}

} // namespace
