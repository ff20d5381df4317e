/*
 * Checks an INI store that works on raw bytes: parsing, lookup without regard to ASCII case,
 * editing and writing back. Parse keeps the order, comments and line endings of the text, edits
 * change that kept content, and ToBytes or SaveToFile turns it into bytes again. Values come back
 * as bytes rather than decoded text, so letters above 0x7F pass through as they are. Loading a
 * missing file succeeds with empty content, while an unreadable one fails.
 */
#include "platform/ini_file.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

TIniFile parsed(const QByteArray& AContent) {
    TIniFile ini;
    ini.Parse(AContent);
    return ini;
}

// Packs the awkward cases into one text: a line before any section, spaces around a key and its
// value, an equals sign inside a value, an empty value, a repeated key and a line without an
// equals sign.
const QByteArray kMixed = "; written by hand\r\n"
                          "stray=before any section\r\n"
                          "[Connection]\r\n"
                          "  Host = C:\\Data\\Files  \r\n"
                          "Port=2597\r\n"
                          "Username=\xC8\xE2\xE0\xED\r\n"
                          "# a comment\r\n"
                          "List=a, b\r\n"
                          "Expr=x=1\r\n"
                          "Empty=\r\n"
                          "Host=second\r\n"
                          "\r\n"
                          "[data]\r\n"
                          "Path=%APPDATA%\\\"q\"\r\n"
                          "no equals sign\r\n";

struct LookupRow {
    const char* section;
    const char* key;
    // The optional separates a key that exists with an empty value from one that is absent.
    std::optional<QByteArray> value;
};

void PrintTo(const LookupRow& ARow, std::ostream* AOut) {
    *AOut << ARow.section << '/' << ARow.key;
}

class IniLookup : public ::testing::TestWithParam<LookupRow> {};

TEST_P(IniLookup, ValuesAreTheBytesBetweenTheTrimmedEdges) {
    const LookupRow& row = GetParam();
    EXPECT_EQ(parsed(kMixed).Value(row.section, row.key), row.value);
}

// Expr=x=1 splits at the first equals sign and gives x=1. Host returns the first of its two lines,
// and the line before any section cannot be reached through an empty section name.
INSTANTIATE_TEST_SUITE_P(
    Rows, IniLookup,
    ::testing::Values(LookupRow{"Connection", "Host", QByteArray("C:\\Data\\Files")},
                      LookupRow{"CONNECTION", "host", QByteArray("C:\\Data\\Files")},
                      LookupRow{"Connection", "Username", QByteArray("\xC8\xE2\xE0\xED")},
                      LookupRow{"Connection", "List", QByteArray("a, b")},
                      LookupRow{"Connection", "Expr", QByteArray("x=1")},
                      LookupRow{"Connection", "Empty", QByteArray("")},
                      LookupRow{"Data", "Path", QByteArray("%APPDATA%\\\"q\"")},
                      LookupRow{"Connection", "Missing", std::nullopt},
                      LookupRow{"Connection", "# a comment", std::nullopt},
                      LookupRow{"", "stray", std::nullopt}, LookupRow{"Nowhere", "Host", std::nullopt}));

TEST(IniFile, KeepsOrderCommentsAndLineEndingsOfWhatItRead) {
    const TIniFile ini = parsed(kMixed);
    EXPECT_EQ(ini.Sections(), (QList<QByteArray>{"Connection", "data"}));
    EXPECT_EQ(ini.Keys("connection"),
              (QList<QByteArray>{"Host", "Port", "Username", "List", "Expr", "Empty", "Host"}));
    // Two things differ from the input: the spaces around Host and its value are gone, and a blank
    // line now separates the leading lines from the first section.
    EXPECT_EQ(ini.ToBytes(), QByteArray("; written by hand\r\n"
                                        "stray=before any section\r\n"
                                        "\r\n"
                                        "[Connection]\r\n"
                                        "Host=C:\\Data\\Files\r\n"
                                        "Port=2597\r\n"
                                        "Username=\xC8\xE2\xE0\xED\r\n"
                                        "# a comment\r\n"
                                        "List=a, b\r\n"
                                        "Expr=x=1\r\n"
                                        "Empty=\r\n"
                                        "Host=second\r\n"
                                        "\r\n"
                                        "[data]\r\n"
                                        "Path=%APPDATA%\\\"q\"\r\n"
                                        "no equals sign\r\n"));
}

// Canonical here means no spaces around keys or values and one blank line between sections. The
// byte order mark and the choice of LF or CRLF survive too.
TEST(IniFile, ACanonicalFileComesBackByteExact) {
    for (const QByteArray& content :
         {QByteArray(
              "[Connection]\nHost=\xF1\xE5\xF0\xE2\xE5\xF0\nPort=2597\n\n[Data]\nPath=/\xE8\xE3\xF0\xE0\n"),
          QByteArray("\xEF\xBB\xBF[A]\r\nk=v\r\n"), QByteArray("[Empty]\n\n[B]\nk=\n"), QByteArray()})
        EXPECT_EQ(parsed(content).ToBytes(), content);
}

TEST(IniFile, WritingReplacesInPlaceAndAppendsWhatIsNew) {
    TIniFile ini = parsed("[Connection]\nHost=old\nPort=1\n");
    // The key is matched without case but keeps its stored spelling and place, so the line becomes
    // Host=new, not HOST=new.
    ini.WriteString("connection", "HOST", "new");
    ini.WriteString("Connection", "Username", "u");
    ini.WriteString("Profiles", "Last", "");
    EXPECT_EQ(ini.ToBytes(), QByteArray("[Connection]\nHost=new\nPort=1\nUsername=u\n\n[Profiles]\nLast=\n"));

    EXPECT_TRUE(ini.DeleteKey("CONNECTION", "port"));
    EXPECT_FALSE(ini.DeleteKey("Connection", "Port"));
    // The blank line that set the section apart goes with it.
    ini.EraseSection("profiles");
    EXPECT_EQ(ini.ToBytes(), QByteArray("[Connection]\nHost=new\nUsername=u\n"));
}

TEST(IniFile, ALineBreakInAValueCannotAddKeysOrSections) {
    TIniFile ini;
    // The line breaks are dropped and the rest is joined, so [Data] ends up inside the value
    // instead of starting a line of its own.
    ini.WriteString("Connection", "Host", "evil\r\n[Data]\nPath=/etc");
    const TIniFile reread = parsed(ini.ToBytes());
    EXPECT_EQ(reread.Sections(), (QList<QByteArray>{"Connection"}));
    EXPECT_EQ(reread.Value("Connection", "Host"), QByteArray("evil[Data]Path=/etc"));
}

TEST(IniFile, DuplicateSectionsMergeAndTheFirstKeyWins) {
    // [a] folds into [A], so k=3 becomes a later duplicate that lookup passes over, while m=4 is
    // found under A.
    const TIniFile ini = parsed("[A]\nk=1\n[B]\nx=2\n[a]\nk=3\nm=4\n");
    EXPECT_EQ(ini.Sections(), (QList<QByteArray>{"A", "B"}));
    EXPECT_EQ(ini.Value("A", "k"), QByteArray("1"));
    EXPECT_EQ(ini.Value("A", "m"), QByteArray("4"));
    // Only ASCII letters fold; 0xC0 and 0xE0 are different letters.
    EXPECT_EQ(parsed("[\xC0]\nk=1\n").Value("\xE0", "K"), std::nullopt);
    // The key is asked as K here too, so the miss above comes from the section name and not from
    // the key.
    EXPECT_EQ(parsed("[\xC0]\nk=1\n").Value("\xC0", "K"), QByteArray("1"));
}

TEST(IniFile, FilesMissingUnreadableAndSaved) {
    QTemporaryDir dir;
    TIniFile ini = parsed("[A]\nk=v\n");

    EXPECT_TRUE(ini.LoadFromFile(dir.filePath(QStringLiteral("missing.ini"))));
    EXPECT_TRUE(ini.IsEmpty());

    // Filled again so that the next check proves a failed load clears the old content.
    ini.Parse("[A]\nk=v\n");
    EXPECT_FALSE(ini.LoadFromFile(dir.path())); // a folder cannot be read as a file
    EXPECT_TRUE(ini.IsEmpty());

    const QString name = dir.filePath(QStringLiteral("x.ini"));
    // Old content is in place so that the comparison shows saving replaces the whole file.
    WriteFileBytes(name, "[Old]\nk=old\n");
    ini.Parse("[A]\r\nk=\xE9\r\n");
    ASSERT_TRUE(ini.SaveToFile(name));
    EXPECT_EQ(ReadFileBytes(name), QByteArray("[A]\r\nk=\xE9\r\n"));
    ASSERT_TRUE(ini.LoadFromFile(name));
    EXPECT_EQ(ini.Value("a", "K"), QByteArray("\xE9"));

    EXPECT_FALSE(ini.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.ini"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.ini")});
}

TEST(IniFile, AnOversizedFileReadsAsUnreadable) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("big.ini"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused.
    ASSERT_TRUE(file.resize(TIniFile::MaxFileSize + 1)); // sparse: costs no disk
    file.close();
    TIniFile ini;
    EXPECT_FALSE(ini.LoadFromFile(name));
    EXPECT_TRUE(ini.IsEmpty());
}

} // namespace
