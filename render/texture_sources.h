#pragma once

class TAnimDataProvider;
class TArtProvider;
class TGameResourceManager;
class THueProvider;
class TTexmapProvider;
class TTiledataProvider;

// The game data providers a texture manager reads its pictures and tile properties from; all stay
// their owner's (the game resource manager) and outlive the manager.
struct TTextureSources {
    TArtProvider& Art;
    TTiledataProvider& Tiledata;
    TAnimDataProvider& Animdata;
    TTexmapProvider& Texmaps;
    THueProvider& Hue;

    // The providers of the game data folder of the login.
    static TTextureSources Of(const TGameResourceManager& AResources);
};
