#pragma once

#include <array>

// The nine files of a game data folder. The data readers open all of them, so a folder serves as
// the data folder only when it holds every one (names found ignoring case).
inline constexpr const char* kArtFile = "art.mul";
inline constexpr const char* kArtIndexFile = "artidx.mul";
inline constexpr const char* kHuesFile = "hues.mul";
inline constexpr const char* kTiledataFile = "tiledata.mul";
inline constexpr const char* kAnimdataFile = "animdata.mul";
inline constexpr const char* kTexmapsFile = "texmaps.mul";
inline constexpr const char* kTexIndexFile = "texidx.mul";
inline constexpr const char* kLightFile = "light.mul";
inline constexpr const char* kLightIndexFile = "lightidx.mul";

inline constexpr std::array<const char*, 9> kDataFiles = {kArtFile,      kArtIndexFile, kHuesFile,
                                                          kTiledataFile, kAnimdataFile, kTexmapsFile,
                                                          kTexIndexFile, kLightFile,    kLightIndexFile};
