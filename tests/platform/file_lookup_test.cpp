/*
 * Checks the lookup of a file name in a folder: an exact match wins, otherwise case is ignored,
 * and directories or names with a path in them give an empty result. One temporary folder is
 * filled once for the suite and then just read by the rows, so they do not depend on their order.
 */
#include "platform/file_lookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct LookupRow {
    const char* asked;
    const char* found; // empty: not found
};

// gtest calls this to show a row in its output; without it the struct would be printed as raw
// bytes.
void PrintTo(const LookupRow& ARow, std::ostream* AOut) {
    *AOut << '"' << ARow.asked << '"';
}

class FindFileTest : public ::testing::TestWithParam<LookupRow> {
protected:
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        // Holding both light.mul and LIGHT.MUL needs a case-sensitive file system; elsewhere the
        // second touch would open the first file again.
        for (const char* name :
             {"art.mul", "ARTIDX.MUL", "Hues.Mul", "light.mul", "LIGHT.MUL", "Texmaps.mul"})
            touch(QString::fromLatin1(name));
        QDir(folder->path()).mkdir(QStringLiteral("tiledata.mul"));
        // This folder has to exist before the touch below, since opening a file for writing does
        // not create its parent.
        QDir(folder->path()).mkdir(QStringLiteral("sub"));
        touch(QStringLiteral("sub/texidx.mul"));
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the folder and its files from disk.
        delete folder;
        folder = nullptr;
    }
    static void touch(const QString& AName) {
        QFile file(folder->filePath(AName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static QTemporaryDir* folder;
};

QTemporaryDir* FindFileTest::folder = nullptr;

TEST_P(FindFileTest, FindsTheExactNameFirstThenIgnoresCase) {
    const LookupRow& row = GetParam();
    // The expected path carries the name as spelled on disk, not as asked, so artidx.mul must come
    // back as ARTIDX.MUL.
    const QString expected = *row.found ? folder->filePath(QString::fromLatin1(row.found)) : QString();
    EXPECT_EQ(FindFile(folder->path(), QString::fromLatin1(row.asked)), expected);
    // A trailing separator on the folder changes nothing.
    EXPECT_EQ(FindFile(folder->path() + QLatin1Char('/'), QString::fromLatin1(row.asked)), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FindFileTest,
                         ::testing::Values(LookupRow{"art.mul", "art.mul"},
                                           LookupRow{"artidx.mul", "ARTIDX.MUL"},
                                           LookupRow{"HUES.MUL", "Hues.Mul"},
                                           // Both case variants exist: the exact one wins.
                                           LookupRow{"light.mul", "light.mul"},
                                           LookupRow{"LIGHT.MUL", "LIGHT.MUL"},
                                           LookupRow{"texmaps.mul", "Texmaps.mul"},
                                           // A folder of that name is no file.
                                           LookupRow{"tiledata.mul", ""}, LookupRow{"missing.mul", ""},
                                           // Names never reach into or out of other folders.
                                           LookupRow{"sub/texidx.mul", ""}, LookupRow{"../art.mul", ""},
                                           LookupRow{"", ""}, LookupRow{".", ""}, LookupRow{"..", ""}));

TEST(FindFile, AMissingFolderFindsNothing) {
    QTemporaryDir folder;
    EXPECT_TRUE(FindFile(folder.filePath(QStringLiteral("gone")), QStringLiteral("art.mul")).isEmpty());
}

} // namespace
