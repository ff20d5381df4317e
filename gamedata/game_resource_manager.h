#pragma once

#include "gamedata/anim_data_provider.h"
#include "gamedata/art_provider.h"
#include "gamedata/hue_provider.h"
#include "gamedata/landscape_interface.h"
#include "gamedata/light_provider.h"
#include "gamedata/texmap_provider.h"
#include "gamedata/tiledata_provider.h"

#include <QString>
#include <memory>

// Everything read from the game data folder of one login: the six providers, opened read-only,
// and the landscape of the map, which it owns once CreateLandscape has made it. File names are
// found in the folder ignoring case (exact name first), as folders copied from Windows need.
class TGameResourceManager {
public:
    // Opens art, tile data, animation data, textures, hues and lights in this order. A missing or
    // unreadable file raises EDataFileError naming it; the providers already opened are freed.
    explicit TGameResourceManager(const QString& ADataDir);
    // Frees the providers in the order they were made, the landscape last.
    ~TGameResourceManager();
    TGameResourceManager(const TGameResourceManager&) = delete;
    TGameResourceManager& operator=(const TGameResourceManager&) = delete;

    // The data folder, ending with a path separator.
    const QString& DataDir() const { return FDataDir; }
    // AFileName in the data folder, found ignoring case when the exact name is missing; the exact
    // name when neither exists.
    QString GetFilePath(const QString& AFileName) const;

    TArtProvider& Art() const { return *FArt; }
    TTiledataProvider& Tiledata() const { return *FTiledata; }
    TAnimDataProvider& Animdata() const { return *FAnimdata; }
    TTexmapProvider& Texmaps() const { return *FTexmaps; }
    THueProvider& Hue() const { return *FHue; }
    TLightProvider& Lights() const { return *FLights; }
    // Null until CreateLandscape.
    ILandscape* Landscape() const { return FLandscape.get(); }
    template <class T> T* LandscapeAs() const { return dynamic_cast<T*>(FLandscape.get()); }

    // Frees the current landscape first, so a failing constructor leaves none behind, then builds
    // one of AWidth x AHeight blocks with the installed factory. A size of 0 or from kMaxMapBlocks
    // on raises std::invalid_argument, a missing factory std::logic_error; both keep the old one.
    void CreateLandscape(uint16_t AWidth, uint16_t AHeight);

    // The number of static tile numbers that all three files cover: the smallest of the animation
    // records, the static tile data records and the art entries past terrain, never below 0.
    int32_t StaticTileCount() const;

private:
    // The path of AFileName for a provider; raises EDataFileError when the folder lacks it.
    QString RequireFile(const QString& AFileName) const;

    QString FDataDir;
    std::unique_ptr<TArtProvider> FArt;
    std::unique_ptr<TTiledataProvider> FTiledata;
    std::unique_ptr<TAnimDataProvider> FAnimdata;
    std::unique_ptr<TTexmapProvider> FTexmaps;
    std::unique_ptr<THueProvider> FHue;
    std::unique_ptr<TLightProvider> FLights;
    std::unique_ptr<ILandscape> FLandscape;
};

// The game resources of the current login; empty while nobody is logged in.
extern std::unique_ptr<TGameResourceManager> GameResources;

// Frees the current GameResources, then opens ADataDir as the new one. On failure the error
// reaches the caller and GameResources stays empty.
void CreateGameResources(const QString& ADataDir);
// Frees GameResources with its landscape: at the end of a connection and at program end.
void FreeGameResources();
