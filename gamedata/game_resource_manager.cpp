/*
 * Opens the data files of one folder as providers and creates a landscape on request. The
 * constructor stops at the first missing file, so a finished manager has found them all.
 * CreateGameResources installs a manager in the global GameResources; CreateLandscape comes after
 * that and hands this manager to the installed factory.
 */
#include "gamedata/game_resource_manager.h"

#include "gamedata/data_file_error.h"
#include "gamedata/data_files.h"
#include "gamedata/static_tile_count.h"
#include "platform/file_lookup.h"
#include "platform/map_size.h"

#include <stdexcept>

std::unique_ptr<TGameResourceManager> GameResources;

namespace {

// File names are appended directly to the folder, so "data" must become "data/"; "data/" stays as
// it is.
QString withSeparator(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

} // namespace

TGameResourceManager::TGameResourceManager(const QString& ADataDir) : FDataDir(withSeparator(ADataDir)) {
    // Each data file is looked up before its index, so a folder lacking both names the data file.
    const QString art = RequireFile(kArtFile);
    // If a later step throws, the providers already built are released as members, though the
    // destructor body does not run.
    FArt = std::make_unique<TArtProvider>(art, RequireFile(kArtIndexFile), true);
    FTiledata = std::make_unique<TTiledataProvider>(RequireFile(kTiledataFile), true);
    FAnimdata = std::make_unique<TAnimDataProvider>(RequireFile(kAnimdataFile), true);
    const QString texmaps = RequireFile(kTexmapsFile);
    FTexmaps = std::make_unique<TTexmapProvider>(texmaps, RequireFile(kTexIndexFile), true);
    FHue = std::make_unique<THueProvider>(RequireFile(kHuesFile), true);
    const QString light = RequireFile(kLightFile);
    FLights = std::make_unique<TLightProvider>(light, RequireFile(kLightIndexFile), true);
}

TGameResourceManager::~TGameResourceManager() {
    // These resets fix the order of destruction, whatever order the members are declared in:
    // providers first, the landscape last.
    FArt.reset();
    FTiledata.reset();
    FAnimdata.reset();
    FTexmaps.reset();
    FHue.reset();
    FLights.reset();
    FLandscape.reset();
}

QString TGameResourceManager::GetFilePath(const QString& AFileName) const {
    const QString found = FindFile(FDataDir, AFileName);
    // Unlike RequireFile, this gives a path even when nothing was found, so a result does not
    // prove that the file exists.
    return found.isEmpty() ? FDataDir + AFileName : found;
}

QString TGameResourceManager::RequireFile(const QString& AFileName) const {
    const QString found = FindFile(FDataDir, AFileName);
    if (found.isEmpty())
        throw EDataFileError(FDataDir + AFileName, EDataFileError::kNoOffset,
                             QStringLiteral("the game data file is missing"));
    return found;
}

void TGameResourceManager::CreateLandscape(uint16_t AWidth, uint16_t AHeight) {
    RequireValidMapSize(AWidth, AHeight);
    // Checked before the reset below, so a missing factory leaves the current landscape in place;
    // if the factory itself throws, there is none.
    const TLandscapeFactory& factory = LandscapeFactory();
    if (!factory)
        throw std::logic_error("no landscape factory is installed");
    // The old landscape unregisters its packet receivers in its destructor, before the new one
    // registers its own.
    FLandscape.reset();
    FLandscape = factory(*this, AWidth, AHeight);
}

int32_t TGameResourceManager::StaticTileCount() const {
    return CountStaticTiles(FAnimdata->AnimCount(), FTiledata->StaticCount(), FArt->EntryCount());
}

void CreateGameResources(const QString& ADataDir) {
    // Without this, the new manager would open its files while the old one still existed. If the
    // constructor throws, GameResources stays null.
    GameResources.reset();
    GameResources = std::make_unique<TGameResourceManager>(ADataDir);
}

void FreeGameResources() {
    GameResources.reset();
}
