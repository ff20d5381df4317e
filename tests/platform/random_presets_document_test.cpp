/*
 * Tests the XML document of named tile presets, which is edited in memory and reaches the disk
 * only through Write. Presets are addressed by a node index that FindPresetNode or SavePreset
 * returns, and TileIds filters the entries of such a node by a highest permitted ID. Unknown
 * content of the file is carried along, a damaged file is moved aside, and a failed write throws.
 */
#include "platform/random_presets_document.h"

#include "support/file_bytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The limit is inclusive: $4003 is listed below and $4004 is not.
constexpr int32_t kMaxListID = 0x4003;

class RandomPresetsDocumentTest : public ::testing::Test {
protected:
    QString file() const { return dir.filePath(QStringLiteral("RandomPresets.xml")); }

    // Collects the names in document order, so that order and empty names are part of each
    // comparison.
    std::vector<QString> names(const TRandomPresetsDocument& ADocument) const {
        std::vector<QString> made;
        for (const auto& preset : ADocument.Presets())
            made.push_back(preset.Name);
        return made;
    }

    QTemporaryDir dir;
};

TEST_F(RandomPresetsDocumentTest, PresetsSurviveTheFileWithDuplicatesAndTheirStoredCase) {
    TRandomPresetsDocument document;
    // A missing file leaves an empty document that can be filled and written at once.
    ASSERT_EQ(document.Read(file()), TRandomPresetsDocument::TReadResult::NoFile);
    bool created = false;
    // The repeated tile must stay in the list: IDs are an ordered sequence, not a set.
    const int walls = document.SavePreset(QStringLiteral("Walls"), {1, 1, 0x4002}, created);
    EXPECT_TRUE(created);
    // An empty name with no tiles is a preset like another, and can be found again by that name.
    document.SavePreset(QString(), {}, created);
    EXPECT_TRUE(created);
    // Another case of a stored name replaces that preset's tiles and keeps its name.
    EXPECT_EQ(document.SavePreset(QStringLiteral("WALLS"), {3, 3, 0x4003}, created), walls);
    EXPECT_FALSE(created);
    document.Write(file());
    EXPECT_TRUE(ReadFileBytes(file()).contains("<RandomPresets>"));

    TRandomPresetsDocument again;
    ASSERT_EQ(again.Read(file()), TRandomPresetsDocument::TReadResult::Read);
    EXPECT_EQ(names(again), (std::vector<QString>{QStringLiteral("Walls"), QString()}));
    // The lookup ignores case, while the stored spelling "Walls" is what names() returns.
    const int found = again.FindPresetNode(QStringLiteral("wALLs"));
    EXPECT_EQ(again.TileIds(found, kMaxListID), (std::vector<int32_t>{3, 3, 0x4003}));
    EXPECT_EQ(again.TileIds(again.FindPresetNode(QString()), kMaxListID), std::vector<int32_t>{});
    // An unknown name gives -1 instead of an exception.
    EXPECT_EQ(again.FindPresetNode(QStringLiteral("Stone")), -1);
}

TEST_F(RandomPresetsDocumentTest, OnlyValidTileEntriesAreListedAndTheRestIsKept) {
    // Skipped are the negative ID, the one past the limit, the lower-case element tile, the
    // lower-case attribute id and the ID that is no number. What remains is $4003, " 7" with its
    // leading blank, and 0. The root is called Other and is accepted too.
    WriteFileBytes(file(), R"(<Other>
  <Preset Name="mixed">
    <Tile ID="-1"/><Tile ID="$4004"/><tile ID="1"/><Tile id="2"/><Tile ID="x"/>
    <Tile ID="$4003"/><Tile ID=" 7"/><Tile ID="0"/><Note>kept</Note>
  </Preset>
  <preset Name="Lower"><Tile ID="1"/></preset>
  <Extra/>
</Other>
)");
    TRandomPresetsDocument document;
    ASSERT_EQ(document.Read(file()), TRandomPresetsDocument::TReadResult::Read);
    // Only root children named exactly "Preset" are listed, but a name finds any of them.
    EXPECT_EQ(names(document), std::vector<QString>{QStringLiteral("mixed")});
    EXPECT_EQ(document.TileIds(document.FindPresetNode(QStringLiteral("MIXED")), kMaxListID),
              (std::vector<int32_t>{0x4003, 7, 0}));
    EXPECT_EQ(document.TileIds(document.FindPresetNode(QStringLiteral("lower")), kMaxListID),
              std::vector<int32_t>{1});
    document.RemovePreset(document.FindPresetNode(QStringLiteral("mixed")));
    EXPECT_TRUE(names(document).empty());
    // Only the removed preset may disappear; the root name and the nodes that are not listed have
    // to be written back.
    document.Write(file());
    const QByteArray written = ReadFileBytes(file());
    EXPECT_FALSE(written.contains("mixed"));
    EXPECT_TRUE(written.contains("<Other>") && written.contains("Lower") && written.contains("<Extra/>"));
}

TEST_F(RandomPresetsDocumentTest, ADamagedFileIsMovedAsideAndANewDocumentBegun) {
    WriteFileBytes(file(), "<RandomPresets><Preset Name=\"a\">");
    WriteFileBytes(file() + QStringLiteral(".bad"), "older");
    TRandomPresetsDocument document;
    // The element is never closed, so the file is damaged. As ".bad" is taken, it moves to ".bad2"
    // with its bytes intact.
    ASSERT_EQ(document.Read(file()), TRandomPresetsDocument::TReadResult::SetAside);
    EXPECT_EQ(document.SetAsideFileName(), file() + QStringLiteral(".bad2"));
    EXPECT_FALSE(document.ReadError().isEmpty());
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(ReadFileBytes(file() + QStringLiteral(".bad2")), "<RandomPresets><Preset Name=\"a\">");
    EXPECT_TRUE(document.Presets().empty());
    bool created = false;
    // After the move the document must be usable right away, and Write creates the file anew under
    // its original name.
    document.SavePreset(QStringLiteral("b"), {1}, created);
    document.Write(file());
    TRandomPresetsDocument again;
    ASSERT_EQ(again.Read(file()), TRandomPresetsDocument::TReadResult::Read);
    EXPECT_EQ(names(again), std::vector<QString>{QStringLiteral("b")});
}

TEST_F(RandomPresetsDocumentTest, AFailedWriteThrowsAndLeavesTheFileAsItWas) {
    WriteFileBytes(file(), "<RandomPresets/>");
    TRandomPresetsDocument document;
    document.Read(file());
    // The target folder is missing. The failure is thrown to the caller, and the file the document
    // was read from stays untouched.
    EXPECT_THROW(document.Write(dir.filePath(QStringLiteral("missing/RandomPresets.xml"))),
                 std::runtime_error);
    EXPECT_EQ(ReadFileBytes(file()), "<RandomPresets/>");
}

TEST(RandomPresetsNames, ANameKeepsOnlyWhatWindows1251Holds) {
    // The check mark is dropped without a substitute, so the blanks on both sides of it remain as
    // two.
    EXPECT_EQ(TRandomPresetsDocument::StoredName(QStringLiteral("Лес ✓ 1")), QStringLiteral("Лес  1"));
}

} // namespace
