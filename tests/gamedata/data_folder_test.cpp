/*
 * Fills a folder with game data files, damages it step by step and checks that the providers open
 * whole files and name the path of a bad one in their error. The steps share one folder, so each
 * builds on the state the previous one left.
 */
#include "gamedata/data_file_error.h"
#include "gamedata/hue_provider.h"
#include "gamedata/tiledata_provider.h"
#include "support/game_data_writer.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace SyntheticGameData;

TEST(DataFolder, TheDefaultFolderOpensAndDamagedFilesAreReportedByName) {
    DataFolder folder;
    folder.PutDefaults();
    for (const char* name : kDataFiles)
        EXPECT_TRUE(QFile::exists(folder.FilePath(name))) << name;
    {
        TTiledataProvider tiledata(folder.FilePath(kTiledataFile), true);
        EXPECT_EQ(tiledata.StaticCount(), 32);
        THueProvider hues(folder.FilePath(kHuesFile), true);
        EXPECT_EQ(hues.GetCount(), 8);
    }

    // Both providers above are destroyed by now, so neither can hold a file open while the folder
    // is changed.
    folder.Truncate(kTiledataFile, kLandPartSize - 30); // the last terrain record cut off
    // EXPECT_THROW would not give access to the error object, whose path is checked here too.
    try {
        TTiledataProvider tiledata(folder.FilePath(kTiledataFile), true);
        FAIL() << "a cut terrain part was accepted";
    } catch (const EDataFileError& error) {
        EXPECT_EQ(error.FileName(), folder.FilePath(kTiledataFile));
    }

    folder.Rename(kHuesFile, "HUES.MUL");
    EXPECT_THROW(THueProvider(folder.FilePath(kHuesFile), true), EDataFileError)
        << "providers open the exact path";
    folder.Drop("HUES.MUL");
    EXPECT_FALSE(QFile::exists(folder.FilePath("HUES.MUL")));
}

} // namespace
