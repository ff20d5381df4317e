#pragma once

#include <array>
#include <cstdint>

// The flags of a tile: 64 bits, of which the members below have a meaning. The bit numbers have
// gaps (8, 19, 26 and 32 to 63 have no member); those bits are kept and written back unchanged.
using TTileDataFlags = uint64_t;

enum class TTileDataFlag : uint8_t {
    Background = 0,
    Weapon = 1,
    Transparent = 2,
    Translucent = 3,
    Wall = 4,
    Damaging = 5,
    Impassable = 6,
    Wet = 7,
    Surface = 9,
    Bridge = 10,
    Generic = 11,
    Window = 12,
    NoShoot = 13,
    ArticleA = 14,
    ArticleAn = 15,
    Internal = 16,
    Foliage = 17,
    PartialHue = 18,
    Map = 20,
    Container = 21,
    Wearable = 22,
    Lightsource = 23,
    Animation = 24,
    NoDiagonal = 25,
    Armor = 27,
    Roof = 28,
    Door = 29,
    StairBack = 30,
    StairRight = 31,
};

constexpr TTileDataFlags TileDataFlagMask(TTileDataFlag AFlag) {
    return TTileDataFlags(1) << uint8_t(AFlag);
}

// Every member with its name, in bit order, for listing a tile's flags.
struct TTileDataFlagMember {
    TTileDataFlag Flag;
    const char* Name;
};

inline constexpr std::array<TTileDataFlagMember, 29> kTileDataFlagMembers = {{
    {TTileDataFlag::Background, "Background"},
    {TTileDataFlag::Weapon, "Weapon"},
    {TTileDataFlag::Transparent, "Transparent"},
    {TTileDataFlag::Translucent, "Translucent"},
    {TTileDataFlag::Wall, "Wall"},
    {TTileDataFlag::Damaging, "Damaging"},
    {TTileDataFlag::Impassable, "Impassable"},
    {TTileDataFlag::Wet, "Wet"},
    {TTileDataFlag::Surface, "Surface"},
    {TTileDataFlag::Bridge, "Bridge"},
    {TTileDataFlag::Generic, "Generic"},
    {TTileDataFlag::Window, "Window"},
    {TTileDataFlag::NoShoot, "NoShoot"},
    {TTileDataFlag::ArticleA, "ArticleA"},
    {TTileDataFlag::ArticleAn, "ArticleAn"},
    {TTileDataFlag::Internal, "Internal"},
    {TTileDataFlag::Foliage, "Foliage"},
    {TTileDataFlag::PartialHue, "PartialHue"},
    {TTileDataFlag::Map, "Map"},
    {TTileDataFlag::Container, "Container"},
    {TTileDataFlag::Wearable, "Wearable"},
    {TTileDataFlag::Lightsource, "Lightsource"},
    {TTileDataFlag::Animation, "Animation"},
    {TTileDataFlag::NoDiagonal, "NoDiagonal"},
    {TTileDataFlag::Armor, "Armor"},
    {TTileDataFlag::Roof, "Roof"},
    {TTileDataFlag::Door, "Door"},
    {TTileDataFlag::StairBack, "StairBack"},
    {TTileDataFlag::StairRight, "StairRight"},
}};
