/*
 * Tests the storage that keeps named, typed properties of a window in its own section of a shared
 * XML file. Properties are registered with defaults, the file name and the active flag are set,
 * Restore reads the section, and Save merges it back into the file. Restore must come before Save,
 * or nothing is written. The parameterized suites separate a bad value, which falls back to its
 * default, from a bad file, which is renamed so that its bytes are kept.
 */
#include "platform/prop_storage.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace {

class PropStorageTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on an empty folder
    // path.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& AName) const { return dir.path() + QLatin1Char('/') + AName; }
    QString file() const { return path(QStringLiteral("Vellmar.xml")); }

    // Three properties of the three kinds, one of them on the window itself.
    std::unique_ptr<TPropStorage> make(const QString& ARoot = QStringLiteral("Forms/frmMain")) const {
        // The value given to AddProperty fixes both the type of the property and its default. The
        // tests below rely on Height 661 and on mnuAutoHideGroupList.Checked being true, which
        // makes a default distinguishable from a zero or false result.
        auto storage = std::make_unique<TPropStorage>(ARoot);
        storage->AddProperty(QStringLiteral("acFlat.Checked"), false);
        storage->AddProperty(QStringLiteral("mnuAutoHideGroupList.Tag"), int32_t(0));
        storage->AddProperty(QStringLiteral("mnuAutoHideGroupList.Checked"), true);
        storage->AddProperty(QStringLiteral("Height"), int32_t(661));
        storage->AddProperty(QStringLiteral("WindowState"), QStringLiteral("wsMaximized"));
        // File name and active flag have to be set before Restore. It is left to each test,
        // because several of them prepare the file or change these settings first.
        storage->SetFileName(file());
        storage->SetActive(true);
        return storage;
    }

    QTemporaryDir dir;
};

TEST_F(PropStorageTest, ValuesSurviveASaveAndTheNextRestore) {
    auto first = make();
    // A missing file leaves the defaults in place and still counts as a restore, which is what
    // allows the Save below to write.
    EXPECT_EQ(first->Restore(), TPropStorage::TRestoreResult::NoFile);
    EXPECT_FALSE(first->BoolValue(QStringLiteral("acFlat.Checked")));
    first->SetValue(QStringLiteral("acFlat.Checked"), true);
    first->SetValue(QStringLiteral("mnuAutoHideGroupList.Tag"), int32_t(-242));
    first->SetValue(QStringLiteral("mnuAutoHideGroupList.Checked"), false);
    first->SetValue(QStringLiteral("Height"), int32_t(700));
    // The characters <, &, " and > have meaning in XML, so this value only survives if it is
    // escaped on writing and decoded on reading.
    first->SetValue(QStringLiteral("WindowState"), QStringLiteral("wsNormal <&\">"));
    ASSERT_TRUE(first->Save()) << first->LastError().toStdString();

    // A separate object starts from the defaults again, so the values checked below can only have
    // come from the file.
    auto second = make();
    EXPECT_EQ(second->Restore(), TPropStorage::TRestoreResult::Restored);
    EXPECT_TRUE(second->BoolValue(QStringLiteral("acFlat.Checked")));
    EXPECT_EQ(second->IntValue(QStringLiteral("mnuAutoHideGroupList.Tag")), -242);
    EXPECT_FALSE(second->BoolValue(QStringLiteral("mnuAutoHideGroupList.Checked")));
    EXPECT_EQ(second->IntValue(QStringLiteral("Height")), 700);
    EXPECT_EQ(second->StringValue(QStringLiteral("WindowState")), QStringLiteral("wsNormal <&\">"));
}

TEST_F(PropStorageTest, NothingIsWrittenBeforeARestoreNorWhenSwitchedOff) {
    auto storage = make();
    storage->SetValue(QStringLiteral("acFlat.Checked"), true);
    // Save without an earlier Restore reports success but writes nothing. Otherwise values that
    // never took the file into account could replace what it holds.
    EXPECT_TRUE(storage->Save());
    EXPECT_FALSE(QFile::exists(file()));

    WriteFileBytes(file(), "<CONFIG><Forms><frmMain><acFlat Checked=\"True\"/></frmMain></Forms></CONFIG>");
    auto off = make();
    off->SetActive(false);
    // The file holds True for this property, yet an inactive storage does not take it over, and
    // Restored() stays false.
    EXPECT_EQ(off->Restore(), TPropStorage::TRestoreResult::Inactive);
    EXPECT_FALSE(off->BoolValue(QStringLiteral("acFlat.Checked")));
    EXPECT_FALSE(off->Restored());
}

TEST_F(PropStorageTest, FreeingARestoredStorageLeavesTheFileByteForByte) {
    const QByteArray original =
        "<?xml version=\"1.0\"?>\n<CONFIG><Forms><frmMain Height=\"5\"/></Forms></CONFIG>\n";
    WriteFileBytes(file(), original);
    {
        // The inner scope destroys the storage before the file is compared. A changed value must
        // be lost at that point, because only an explicit Save writes.
        auto storage = make();
        ASSERT_EQ(storage->Restore(), TPropStorage::TRestoreResult::Restored);
        EXPECT_EQ(storage->IntValue(QStringLiteral("Height")), 5);
        storage->SetValue(QStringLiteral("acFlat.Checked"), true);
    }
    EXPECT_EQ(ReadFileBytes(file()), original);
}

TEST_F(PropStorageTest, OtherSectionsOfTheFileAreKept) {
    // The file mixes the section under test with a comment, a neighbouring section with escaped
    // text, and an element with a namespace. These must come through a Save that rewrites only
    // Forms/frmMain.
    WriteFileBytes(file(),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<CONFIG>\n"
                   "  <!-- kept -->\n"
                   "  <Forms>\n"
                   "    <frmOther Width=\"12\"><lbl Caption=\"&lt;Привет&gt;\">text</lbl></frmOther>\n"
                   "    <frmMain Height=\"1\" Stale=\"x\"><acFlat Checked=\"True\"/></frmMain>\n"
                   "  </Forms>\n"
                   "  <x:Extra xmlns:x=\"urn:e\" x:a=\"1\"/>\n"
                   "</CONFIG>\n");
    auto storage = make();
    ASSERT_EQ(storage->Restore(), TPropStorage::TRestoreResult::Restored);
    EXPECT_TRUE(storage->BoolValue(QStringLiteral("acFlat.Checked")));
    storage->SetValue(QStringLiteral("acFlat.Checked"), false);
    ASSERT_TRUE(storage->Save());

    // Reading the neighbouring section with a second storage proves that its values still decode
    // properly, and not merely that some bytes remained. The path "lbl.Caption" means the
    // attribute Caption of the child element lbl.
    TPropStorage other(QStringLiteral("Forms/frmOther"));
    other.AddProperty(QStringLiteral("Width"), int32_t(0));
    other.AddProperty(QStringLiteral("lbl.Caption"), QString());
    other.SetFileName(file());
    other.SetActive(true);
    ASSERT_EQ(other.Restore(), TPropStorage::TRestoreResult::Restored);
    EXPECT_EQ(other.IntValue(QStringLiteral("Width")), 12);
    EXPECT_EQ(other.StringValue(QStringLiteral("lbl.Caption")), QStringLiteral("<Привет>"));

    // Comments, element text and foreign elements are no properties, so they can only be checked
    // in the raw bytes.
    const QByteArray saved = ReadFileBytes(file());
    EXPECT_TRUE(saved.contains("<!-- kept -->"));
    EXPECT_TRUE(saved.contains(">text</lbl>"));
    EXPECT_TRUE(saved.contains("<x:Extra xmlns:x=\"urn:e\" x:a=\"1\"/>"));
    // The window's section is its own: what it no longer lists goes.
    EXPECT_FALSE(saved.contains("Stale"));
    auto again = make();
    ASSERT_EQ(again->Restore(), TPropStorage::TRestoreResult::Restored);
    EXPECT_FALSE(again->BoolValue(QStringLiteral("acFlat.Checked")));
}

struct BadValueRow {
    const char* name;
    const char* xml;
};

class PropStorageBadValueTest : public PropStorageTest, public ::testing::WithParamInterface<BadValueRow> {};

// A value that does not parse affects only its own property: Restore still reports Restored and
// the file is not set aside. The menu property is absent from every row, so it shows the default
// of a missing entry.
TEST_P(PropStorageBadValueTest, AValueThatDoesNotReadTakesItsDefault) {
    WriteFileBytes(file(), GetParam().xml);
    auto storage = make();
    ASSERT_EQ(storage->Restore(), TPropStorage::TRestoreResult::Restored);
    EXPECT_FALSE(storage->BoolValue(QStringLiteral("acFlat.Checked")));
    EXPECT_EQ(storage->IntValue(QStringLiteral("Height")), 661);
    EXPECT_TRUE(storage->BoolValue(QStringLiteral("mnuAutoHideGroupList.Checked")));
}

// Integers must fit 32 bits, and 4294967957 is 2^32 + 661. Neither "661px" nor "True " with its
// trailing blank is accepted, since the whole text has to match. In the last two rows the values
// are well formed but in the wrong place: the section must be Forms/frmMain, and a property is
// read from an attribute, not from the text of a child element.
const BadValueRow kBadValues[] = {
    {"WordsForBooleansAndIntegers",
     "<CONFIG><Forms><frmMain Height=\"tall\"><acFlat Checked=\"yes\"/></frmMain></Forms></CONFIG>"},
    {"IntegerPastThirtyTwoBits", "<CONFIG><Forms><frmMain Height=\"4294967957\"/></Forms></CONFIG>"},
    {"TrailingCharacters",
     "<CONFIG><Forms><frmMain Height=\"661px\"><acFlat Checked=\"True \"/></frmMain></Forms></CONFIG>"},
    {"SectionElsewhere", "<CONFIG><frmMain Height=\"1\"><acFlat Checked=\"True\"/></frmMain></CONFIG>"},
    {"PropertyAsChildText", "<CONFIG><Forms><frmMain><Height>1</Height></frmMain></Forms></CONFIG>"},
};

INSTANTIATE_TEST_SUITE_P(Rows, PropStorageBadValueTest, ::testing::ValuesIn(kBadValues),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

struct MalformedRow {
    const char* name;
    QByteArray bytes;
};

// Prints the row name, because a dump of the bytes would flood the output for the oversized row.
std::ostream& operator<<(std::ostream& AStream, const MalformedRow& ARow) {
    return AStream << ARow.name;
}

// Builds balanced tags exactly one level deeper than the limit, so that depth is the only reason
// to refuse the document.
QByteArray deeplyNested() {
    QByteArray bytes;
    for (int i = 0; i < TPropStorage::kMaxDepth + 1; ++i)
        bytes += "<a>";
    for (int i = 0; i < TPropStorage::kMaxDepth + 1; ++i)
        bytes += "</a>";
    return bytes;
}

// The blanks alone fill the permitted size, and the two tags add 8 + 9 = 17 bytes beyond it. The
// document is otherwise well formed, so only its size can cause the refusal.
QByteArray oversized() {
    QByteArray bytes = "<CONFIG>";
    bytes += QByteArray(TPropStorage::kMaxFileSize, ' ');
    bytes += "</CONFIG>";
    return bytes;
}

class PropStorageMalformedTest : public PropStorageTest,
                                 public ::testing::WithParamInterface<MalformedRow> {};

// Follows a malformed file through its whole course: Restore renames it to ".bad" with its bytes
// unchanged, the defaults apply, and the next Save begins a new file under the original name
// without touching the copy.
TEST_P(PropStorageMalformedTest, TheBadFileIsKeptAsideAndTheDefaultsApply) {
    const QByteArray bad = GetParam().bytes;
    WriteFileBytes(file(), bad);
    auto storage = make();
    ASSERT_EQ(storage->Restore(), TPropStorage::TRestoreResult::SetAside);
    EXPECT_EQ(storage->SetAsideFileName(), file() + QStringLiteral(".bad"));
    EXPECT_EQ(ReadFileBytes(file() + QStringLiteral(".bad")), bad);
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_FALSE(storage->BoolValue(QStringLiteral("acFlat.Checked")));
    EXPECT_EQ(storage->IntValue(QStringLiteral("Height")), 661);

    storage->SetValue(QStringLiteral("Height"), int32_t(600));
    ASSERT_TRUE(storage->Save()) << storage->LastError().toStdString();
    EXPECT_EQ(ReadFileBytes(file() + QStringLiteral(".bad")), bad);
    // Reading with a fresh storage shows that the new file is complete and usable, not only that
    // Save returned true.
    auto next = make();
    ASSERT_EQ(next->Restore(), TPropStorage::TRestoreResult::Restored);
    EXPECT_EQ(next->IntValue(QStringLiteral("Height")), 600);
}

// A file of zero bytes counts as malformed, not as missing. The row with entity declarations is
// well-formed XML in which &b; stands for 5 x 10 = 50 characters, yet it is refused as well,
// because such nested declarations can grow without proportion to the file size.
const MalformedRow kMalformed[] = {
    {"NotXml", "Height=661\n"},
    {"Empty", ""},
    {"Truncated", "<CONFIG><Forms><frmMain Height=\"661\"/>"},
    {"Mismatched", "<CONFIG><Forms></CONFIG></Forms>"},
    {"TwoDocumentElements", "<CONFIG/><CONFIG/>"},
    {"EntityDeclarations",
     "<!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]><CONFIG>&b;</CONFIG>"},
    {"UndeclaredEntity", "<CONFIG>&lol;</CONFIG>"},
    {"NestedTooDeep", deeplyNested()},
    {"Oversized", oversized()},
};

INSTANTIATE_TEST_SUITE_P(Rows, PropStorageMalformedTest, ::testing::ValuesIn(kMalformed),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(PropStorageTest, ASecondBadFileDoesNotReplaceTheFirstOneKeptAside) {
    // The first free name is used: ".bad" is occupied, so the second file goes to ".bad2" and
    // neither one is lost.
    WriteFileBytes(file() + QStringLiteral(".bad"), "first");
    WriteFileBytes(file(), "second");
    auto storage = make();
    ASSERT_EQ(storage->Restore(), TPropStorage::TRestoreResult::SetAside);
    EXPECT_EQ(storage->SetAsideFileName(), file() + QStringLiteral(".bad2"));
    EXPECT_EQ(ReadFileBytes(file() + QStringLiteral(".bad")), "first");
    EXPECT_EQ(ReadFileBytes(file() + QStringLiteral(".bad2")), "second");
}

TEST_F(PropStorageTest, AFileSpoiledAfterTheRestoreIsKeptAsideBeforeTheSave) {
    auto storage = make();
    ASSERT_EQ(storage->Restore(), TPropStorage::TRestoreResult::NoFile);
    // The content goes bad between Restore and Save. Save therefore has to look at the file again,
    // and set it aside like Restore does, before it writes a new one.
    WriteFileBytes(file(), "<CONFIG>");
    ASSERT_TRUE(storage->Save());
    EXPECT_EQ(ReadFileBytes(file() + QStringLiteral(".bad")), "<CONFIG>");
    // The replacement must be a document that reads normally.
    EXPECT_EQ(make()->Restore(), TPropStorage::TRestoreResult::Restored);
}

TEST_F(PropStorageTest, AFileThatCannotBeReadIsNeitherRenamedNorOverwritten) {
    // Something that exists but opens as no file: a folder in its place.
    ASSERT_TRUE(QDir().mkpath(file()));
    auto storage = make();
    // Unreadable differs from SetAside: nothing is known about the content, so the entry keeps its
    // name and place.
    EXPECT_EQ(storage->Restore(), TPropStorage::TRestoreResult::Unreadable);
    // The restore counts as done and the defaults apply, but Save must still refuse, as it cannot
    // merge with content it cannot read.
    EXPECT_TRUE(storage->Restored());
    EXPECT_EQ(storage->IntValue(QStringLiteral("Height")), 661);
    EXPECT_FALSE(storage->Save());
    EXPECT_FALSE(storage->LastError().isEmpty());
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

TEST_F(PropStorageTest, AWriteThatFailsIsReported) {
    auto storage = make();
    // Replaces the name set by make() with one in a folder that does not exist. Restore sees just
    // a missing file, so the failure first shows in Save.
    storage->SetFileName(path(QStringLiteral("missing/Vellmar.xml")));
    ASSERT_EQ(storage->Restore(), TPropStorage::TRestoreResult::NoFile);
    EXPECT_FALSE(storage->Save());
    // The message has to name the file concerned.
    EXPECT_TRUE(storage->LastError().contains(QStringLiteral("missing/Vellmar.xml")));
}

TEST(PropStorage, NamesAndTypesAreChecked) {
    TPropStorage storage(QStringLiteral("Forms/frmMain"));
    storage.AddProperty(QStringLiteral("acFlat.Checked"), false);
    // A name can be registered once, even if the type is the same.
    EXPECT_THROW(storage.AddProperty(QStringLiteral("acFlat.Checked"), true), std::invalid_argument);
    // Each part of a name becomes an XML element or attribute name. Refused are an empty name, an
    // empty part between or after dots, a leading digit, a blank and markup characters.
    for (const char* bad : {"", "a..b", "1st", "a b", "a.", "<x>"})
        EXPECT_THROW(storage.AddProperty(QLatin1String(bad), false), std::invalid_argument) << bad;
    // There is no conversion between types: writing an integer to a boolean property, or reading
    // it as one, throws invalid_argument, while an unregistered name gives out_of_range.
    EXPECT_THROW(storage.SetValue(QStringLiteral("acFlat.Checked"), int32_t(1)), std::invalid_argument);
    EXPECT_THROW(storage.Value(QStringLiteral("acTerrain.Checked")), std::out_of_range);
    EXPECT_THROW(storage.IntValue(QStringLiteral("acFlat.Checked")), std::invalid_argument);
    // The section path given to the constructor follows the same naming rule, here broken by the
    // blank.
    EXPECT_THROW(TPropStorage(QStringLiteral("Forms/frm Main")), std::invalid_argument);
}

} // namespace
