/*
 * Checks the hue provider over an in-memory device: how many groups it finds, how an index leads
 * to a hue, and how hues are read, copied and written back. A group is 708 bytes, a 4-byte header
 * and eight hues of 88. Index n means place n % 8 in group n / 8, and for reading the group number
 * wraps around the group count. GetHue hands out the stored hue and changes its ID, GetBlock
 * returns a copy, and SetBlock changes the device unless the provider is read-only.
 */
#include "gamedata/hue_provider.h"
#include "support/game_data_writer.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using namespace SyntheticGameData;

// The member order matters: device points at bytes, and provider works on device, so provider has
// to be destroyed first. The provider is made in the constructor body because the device must be
// open by then.
struct HueFixture {
    QByteArray bytes;
    QBuffer device{&bytes};
    std::unique_ptr<THueProvider> provider;
    explicit HueFixture(QByteArray ABytes, bool AReadOnly = true) : bytes(std::move(ABytes)) {
        device.open(AReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite);
        provider = std::make_unique<THueProvider>(device, AReadOnly);
    }
};

struct GroupCountRow {
    int size;
    int groups;
};

TEST(Hues, TheFileHoldsAsManyGroupsAsWholeOnesFit) {
    // 707 bytes are one short of a group and give none; the 100 bytes after the third group are
    // ignored.
    const GroupCountRow rows[] = {{0, 0}, {707, 0}, {708, 1}, {708 * 3, 3}, {708 * 3 + 100, 3}};
    for (const auto& row : rows) {
        HueFixture fixture(PatternBytes(row.size));
        EXPECT_EQ(int(fixture.provider->HueGroups().size()), row.groups) << row.size;
        EXPECT_EQ(fixture.provider->GetCount(), row.groups * 8) << row.size;
    }
}

TEST(Hues, IndexesWrapAroundAndTheHueTakesTheAskedIndexAsItsId) {
    HueFixture fixture(HuesFile::Numbered(3).Bytes());
    THueProvider& provider = *fixture.provider;
    EXPECT_EQ(provider.GetHue(23)->ColorTable[0], 23) << "the last hue of group 2";
    EXPECT_EQ(provider.GetHue(8)->ColorTable[0], 8) << "hue number 9: group 1, place 0";
    const THue* first = provider.GetHue(0);
    EXPECT_EQ(first->ID, 0);
    const THue* wrapped = provider.GetHue(24);
    EXPECT_EQ(wrapped, first);
    // Both pointers lead to the same object, so asking for 24 also changed the ID seen through
    // first. A caller that needs a lasting ID should read it before the next lookup.
    EXPECT_EQ(first->ID, 24);
    EXPECT_EQ(provider.GetHue(8 * 3 * 1000 + 13)->ColorTable[0], 13);
    // INT32_MAX / 8 is 268435455, a multiple of 3, so the group is 0 and the expected hue is 7.
    EXPECT_EQ(provider.GetHue(INT32_MAX)->ColorTable[0], (INT32_MAX / 8 % 3) * 8 + 7);
    EXPECT_EQ(provider.GetHue(-1), nullptr);
}

TEST(Hues, AFileWithoutAWholeGroupHasNoHue) {
    // With no group at all there is nothing to wrap around, and a remainder by the group count
    // would divide by zero; null is returned instead.
    HueFixture fixture(PatternBytes(700));
    EXPECT_EQ(fixture.provider->GetHue(0), nullptr);
    EXPECT_EQ(fixture.provider->GetHue(5), nullptr);
    EXPECT_EQ(fixture.provider->GetBlock(0), nullptr);
}

TEST(Hues, EveryFieldIsReadFromItsPlace) {
    HuesFile file = HuesFile::Numbered(2);
    HueRecord& hue = file.Hue(13);
    // Each of the 32 colours gets a different value, so an entry read from the wrong place shows
    // up.
    for (int i = 0; i < 32; ++i)
        hue.Colors[size_t(i)] = uint16_t(0x0400 * (i % 32) + i);
    hue.TableStart = 0x1234;
    hue.TableEnd = 0xFEDC;
    hue.Name = QByteArray("gold") + QByteArray(16, '\0');
    const QByteArray bytes = file.Bytes();
    HueFixture fixture(bytes);

    // Hue 13 is place 5 of group 1: 708 + 4 + 5 * 88 = 1152.
    EXPECT_EQ(fixture.provider->CalculateOffset(13), 1152);
    EXPECT_EQ(qFromLittleEndian<uint16_t>(bytes.constData() + 1152), hue.Colors[0]);
    const THue* read = fixture.provider->GetHue(13);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(read->ColorTable[size_t(i)], hue.Colors[size_t(i)]) << i;
    EXPECT_EQ(read->TableStart, 0x1234);
    EXPECT_EQ(read->TableEnd, 0xFEDC);
    EXPECT_EQ(read->Name, QByteArray("gold") + QByteArray(16, '\0')) << "Name keeps all 20 bytes";
    EXPECT_EQ(read->GetName(), QByteArray("gold"));
    EXPECT_EQ(fixture.provider->HueGroups()[1]->Header, 0x4801u);
}

TEST(Hues, GroupsAndHuesWriteBackByteIdentical) {
    HuesFile file = HuesFile::Numbered(2);
    // The explicit length keeps the zeros in the name. The text after the first zero must survive
    // too, though a C string would end there.
    file.Hue(9).Name = QByteArray("\x01 odd\0name\0\0\0\0\0\0\0\0\0\0\0", 20);
    const QByteArray bytes = file.Bytes();
    HueFixture fixture(bytes);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    fixture.provider->HueGroups()[1]->Write(out);
    EXPECT_EQ(out.data(), bytes.mid(708, 708));
    EXPECT_EQ(fixture.provider->GetHue(9)->ToBytes(), HueBytes(file.Hue(9)));

    const auto clone = fixture.provider->HueGroups()[1]->Clone();
    QBuffer cloned;
    cloned.open(QIODevice::WriteOnly);
    clone->Write(cloned);
    EXPECT_EQ(cloned.data(), bytes.mid(708, 708));
}

TEST(Hues, GetBlockIsACopyWithItsId) {
    HueFixture fixture(HuesFile::Numbered(1).Bytes());
    const auto copy = fixture.provider->GetBlock(9);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), fixture.provider->GetHue(9));
    EXPECT_EQ(copy->ID, 9);
    // The file has a single group, so index 9 wraps to hue 1, while the copy keeps the asked 9 as
    // its ID.
    EXPECT_EQ(dynamic_cast<const THue&>(*copy).ColorTable[0], 1);
}

TEST(Hues, WriteBackReplacesTheStoredHueOrAppendsAGroup) {
    HueFixture fixture(HuesFile::Numbered(2).Bytes(), false);
    THue changed;
    changed.ColorTable[0] = 0x7C00;
    changed.Name = "red";
    fixture.provider->SetBlock(10, changed);
    EXPECT_EQ(fixture.provider->GetHue(10)->ColorTable[0], 0x7C00);
    // Hue 10 is place 2 of group 1, so its bytes start after one whole group, a header and two
    // hues, at 888.
    EXPECT_EQ(fixture.bytes.mid(708 + 4 + 2 * 88, 88), changed.ToBytes());
    EXPECT_EQ(fixture.bytes.size(), 708 * 2);

    // Writing does not wrap as reading does: the new group goes right after the last one, as group
    // 2, and the hue takes place 40 % 8 = 0 in it.
    fixture.provider->SetBlock(40, changed); // group 5 does not exist
    ASSERT_EQ(fixture.provider->HueGroups().size(), 3u);
    EXPECT_EQ(fixture.provider->HueGroups()[2]->GetHueEntry(0).ColorTable[0], 0x7C00);

    const QByteArray before = HuesFile::Numbered(1).Bytes();
    HueFixture readOnly(before);
    // A read-only provider ignores the call without an error, leaving both its stored hue and the
    // device unchanged.
    readOnly.provider->SetBlock(0, changed);
    EXPECT_EQ(readOnly.provider->GetHue(0)->ColorTable[0], 0);
    EXPECT_EQ(readOnly.bytes, before);
}

} // namespace
