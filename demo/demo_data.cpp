/*
 * Builds a small set of game data files in memory from code alone, and can save it to a folder.
 * Pictures are computed pixel by pixel: terrain from a colour function over the cell, statics by
 * painters that draw on a canvas that starts transparent, and both get their 16-bit colours from
 * one conversion. Two tables, one of terrain and one of statics, drive the result, and a row's
 * position in its table decides its entry in the art file. Files() walks both in order;
 * WriteFolder() adds two text files and saves everything. Variation comes from hashes with fixed
 * seeds, not from random state.
 */
#include "demo/demo_data.h"

#include "demo/demo_noise.h"

#include "support/game_data_writer.h"

#include <QDir>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace DemoData {

namespace {

using namespace SyntheticGameData;

constexpr double kPi = 3.14159265358979323846;

// Tile data flag bits.
constexpr uint64_t kBackground = uint64_t(1) << 0;
constexpr uint64_t kTranslucent = uint64_t(1) << 3;
constexpr uint64_t kWall = uint64_t(1) << 4;
constexpr uint64_t kImpassable = uint64_t(1) << 6;
constexpr uint64_t kWet = uint64_t(1) << 7;
constexpr uint64_t kSurface = uint64_t(1) << 9;
constexpr uint64_t kWindow = uint64_t(1) << 12;
constexpr uint64_t kFoliage = uint64_t(1) << 17;
constexpr uint64_t kPartialHue = uint64_t(1) << 18;
constexpr uint64_t kContainer = uint64_t(1) << 21;
constexpr uint64_t kLightsource = uint64_t(1) << 23;
constexpr uint64_t kAnimation = uint64_t(1) << 24;
constexpr uint64_t kDoor = uint64_t(1) << 29;

struct Rgb {
    double R = 0, G = 0, B = 0;
};

// Scales without limiting: a factor above 1 may push a channel past 1, and color16 cuts it off
// later.
Rgb operator*(const Rgb& AColor, double AFactor) {
    return {AColor.R * AFactor, AColor.G * AFactor, AColor.B * AFactor};
}

// AT of 0 gives AFrom and 1 gives ATo. It is not clamped, so a value past 1 continues beyond ATo,
// as happens in the lower corners of the lamp's glass; color16 brings the channels back into
// range.
Rgb mix(const Rgb& AFrom, const Rgb& ATo, double AT) {
    return {AFrom.R + (ATo.R - AFrom.R) * AT, AFrom.G + (ATo.G - AFrom.G) * AT,
            AFrom.B + (ATo.B - AFrom.B) * AT};
}

// A colour of the game's files; never 0, which would be indistinguishable from a missing picture.
uint16_t color16(const Rgb& AColor) {
    // Rounds to five bits and clamps, because shading can take a channel outside 0 to 1. For
    // example {0.30, 0.55, 0.17} gives 9, 17 and 5, packed as 9 << 10 | 17 << 5 | 5 = 9765.
    const auto channel = [](double AValue) {
        return uint16_t(std::clamp(int(std::lround(AValue * 31)), 0, 31));
    };
    const uint16_t value = uint16_t(channel(AColor.R) << 10 | channel(AColor.G) << 5 | channel(AColor.B));
    return value == 0 ? 1 : value;
}

using DemoNoise::Hash;
using DemoNoise::Unit;

// Value noise in [0, 1) over the unit square with APeriod lattice cells on each side, wrapping at
// the edges, so that a terrain tile joins itself seamlessly.
double periodicNoise(double AU, double AV, int APeriod, uint32_t ASeed) {
    // APeriod is both the scale and the wrap length. The two must stay equal, or the lattice would
    // not repeat exactly at the cell's edge.
    return DemoNoise::ValueNoise(AU * APeriod, AV * APeriod, 1, ASeed, APeriod);
}

// ---- terrain -----------------------------------------------------------------------------------

struct TerrainTileInfo {
    TerrainKind Kind;
    // Runs from 0 without gaps within a kind: TerrainTile reduces the wanted variant modulo the
    // number of rows of that kind and then looks for an exact match.
    int Variant;
    const char* Name;
    uint64_t Flags;
    // Pixels per side, 64 or 128. Files() stores the choice beside the texture as 0 or 1.
    int TextureSide;
};

// Terrain ids from 1 in this order; texture n belongs to terrain id n.
constexpr std::array kTerrainTiles = {
    TerrainTileInfo{TerrainKind::Grass, 0, "grass", 0, 128},
    TerrainTileInfo{TerrainKind::Grass, 1, "grass", 0, 64},
    TerrainTileInfo{TerrainKind::Grass, 2, "grass", 0, 64},
    TerrainTileInfo{TerrainKind::Sand, 0, "sand", 0, 64},
    TerrainTileInfo{TerrainKind::Sand, 1, "sand", 0, 64},
    TerrainTileInfo{TerrainKind::ShallowWater, 0, "shallow water", kWet, 64},
    TerrainTileInfo{TerrainKind::DeepWater, 0, "deep water", kWet | kImpassable, 64},
    TerrainTileInfo{TerrainKind::Dirt, 0, "dirt", 0, 64},
    TerrainTileInfo{TerrainKind::Dirt, 1, "dirt", 0, 64},
    TerrainTileInfo{TerrainKind::Rock, 0, "rock", 0, 128},
    TerrainTileInfo{TerrainKind::Rock, 1, "rock", 0, 64},
    TerrainTileInfo{TerrainKind::Road, 0, "cobblestones", 0, 64},
};

// The look of a terrain tile at (AU, AV) of its cell, both in [0, 1): U runs along the map's X,
// V along its Y. Art and texture sample the same function, so a sloped cell looks like a flat one.
Rgb terrainColor(TerrainKind AKind, int AVariant, double AU, double AV) {
    // Gives each kind and variant its own noise while a kind has at most 16 variants: kind k owns
    // the seeds k * 16 + 1 to k * 16 + 16.
    const uint32_t seed = uint32_t(int(AKind) * 16 + AVariant + 1);
    // The salt separates the noise layers of one tile. With the seed multiplied by 31, layers of
    // different tiles stay apart as long as salts are below 31.
    const auto noise = [&](int APeriod, uint32_t ASalt = 0) {
        return periodicNoise(AU, AV, APeriod, seed * 31 + ASalt);
    };
    switch (AKind) {
    case TerrainKind::Grass: {
        // Coarse, medium and fine noise add up, so the shade runs from 0.78 to just under 1.28.
        // The other kinds are built the same way with their own weights.
        const double shade = 0.78 + 0.22 * noise(3) + 0.16 * noise(8, 1) + 0.12 * noise(22, 2);
        Rgb color = Rgb{0.30, 0.55, 0.17} * shade;
        // Only the peaks of a separate layer pass the threshold, which scatters small light tufts;
        // lowering it makes them larger and more frequent.
        if (noise(17, 3) > 0.78)
            color = mix(color, Rgb{0.62, 0.72, 0.28}, 0.45);
        return color;
    }
    case TerrainKind::Sand: {
        const double shade = 0.90 + 0.08 * noise(5) + 0.08 * noise(22, 1);
        Rgb color = Rgb{0.88, 0.78, 0.54} * shade;
        if (noise(19, 2) > 0.82)
            color = color * 0.86;
        return color;
    }
    case TerrainKind::ShallowWater:
    case TerrainKind::DeepWater: {
        const bool deep = AKind == TerrainKind::DeepWater;
        // AU and AV each add two whole cycles per cell and the noise wraps as well, so wave crests
        // meet across the cell's edges. A factor that is not whole would leave a visible seam.
        const double wave = std::sin(2 * kPi * (2 * AU + 2 * AV + 0.8 * noise(2)));
        const double shade = 0.88 + 0.08 * noise(6, 1) + (deep ? 0.05 : 0.09) * wave;
        Rgb color = (deep ? Rgb{0.10, 0.24, 0.50} : Rgb{0.22, 0.50, 0.68}) * shade;
        // Foam appears only near a crest, and the second noise layer breaks it into patches
        // instead of unbroken stripes.
        if (wave > 0.92 && noise(9, 2) > 0.55)
            color = mix(color, Rgb{0.80, 0.90, 0.95}, deep ? 0.25 : 0.4);
        return color;
    }
    case TerrainKind::Dirt: {
        const double shade = 0.82 + 0.2 * noise(4) + 0.12 * noise(22, 1);
        Rgb color = Rgb{0.52, 0.37, 0.22} * shade;
        if (noise(13, 2) > 0.8)
            color = mix(color, Rgb{0.62, 0.58, 0.52}, 0.6);
        return color;
    }
    case TerrainKind::Rock: {
        const double shade = 0.72 + 0.3 * noise(3) + 0.14 * noise(11, 1) + 0.06 * noise(22, 4);
        Rgb color = Rgb{0.54, 0.52, 0.49} * shade;
        // Noise crosses its middle value along thin winding lines. Darkening a band 0.05 wide
        // around 0.5 therefore draws cracks and not spots.
        if (std::abs(noise(5, 2) - 0.5) < 0.025)
            color = color * 0.6;
        return color;
    }
    case TerrainKind::Road: {
        // Four rows of stones per cell, every other row shifted by half a stone.
        const double row = AV * 4;
        const int rowIndex = int(row);
        const double column = AU * 4 + (rowIndex % 2 ? 0.5 : 0);
        const double su = column - std::floor(column);
        const double sv = row - rowIndex;
        // Mortar takes the first 12% of each stone's length and height. One side is enough,
        // because the next stone's mortar closes the other.
        if (su < 0.12 || sv < 0.12)
            return Rgb{0.30, 0.28, 0.25};
        // On shifted rows the column reaches 4.5. The mask turns column 4 into column 0, so a
        // stone cut by the cell's edge gets the same hash, and thus the same tint, on both sides.
        const uint32_t stone = Hash(uint32_t(int(std::floor(column)) & 3), uint32_t(rowIndex), seed);
        const double shade = 0.82 + 0.22 * Unit(stone) + 0.1 * (0.5 - sv) + 0.06 * noise(22, 1);
        return Rgb{0.60, 0.57, 0.52} * shade;
    }
    }
    // Reached only by a kind without a case above; the result is black, which color16 turns into
    // 1.
    return {};
}

// Where a pixel of the 44 x 44 diamond lies in its cell.
void diamondToCell(double APx, double APy, double& AU, double& AV) {
    // Undoes the diamond's 45 degree turn: the top corner (22, 0) gives U = 0, V = 0, the right
    // corner (44, 22) gives U = 1, V = 0 and the left corner (0, 22) gives U = 0, V = 1. The upper
    // limit of 0.9999 keeps results below 1, so that int(v * 5) in woodenFloor is at most 4 and
    // the road's row index at most 3.
    AU = std::clamp((APy + APx - 22) / 44, 0.0, 0.9999);
    AV = std::clamp((APy - APx + 22) / 44, 0.0, 0.9999);
}

QByteArray terrainArt(const TerrainTileInfo& ATile) {
    return LandArtBytes([&](int AX, int AY) -> int32_t {
        double u = 0, v = 0;
        // Adding 0.5 samples the middle of the pixel, as terrainTexture does, so both show the
        // same pattern.
        diamondToCell(AX + 0.5, AY + 0.5, u, v);
        return color16(terrainColor(ATile.Kind, ATile.Variant, u, v));
    });
}

QByteArray terrainTexture(const TerrainTileInfo& ATile) {
    const int side = ATile.TextureSide;
    // Texture X follows U and texture Y follows V directly, so the turn that the diamond art needs
    // does not apply here.
    return TextureBytes(side, [&](int AX, int AY) {
        return color16(terrainColor(ATile.Kind, ATile.Variant, (AX + 0.5) / side, (AY + 0.5) / side));
    });
}

// ---- statics -----------------------------------------------------------------------------------

// A static picture being painted: -1 is transparent.
class Picture {
public:
    Picture(int AWidth, int AHeight)
        : FWidth(AWidth), FHeight(AHeight), FPixels(size_t(AWidth) * AHeight, -1) {}

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Points outside the picture are dropped, so painters can run over an edge without checks of
    // their own; the far column of a wall along X depends on this.
    void Set(int AX, int AY, const Rgb& AColor) {
        if (AX >= 0 && AY >= 0 && AX < FWidth && AY < FHeight)
            FPixels[size_t(AY) * FWidth + AX] = color16(AColor);
    }
    void Clear(int AX, int AY) {
        if (AX >= 0 && AY >= 0 && AX < FWidth && AY < FHeight)
            FPixels[size_t(AY) * FWidth + AX] = -1;
    }
    // Both corners are included: a fill from y to y + 5 covers six rows. AColor is also called for
    // points that Set then drops.
    void Fill(int AX1, int AY1, int AX2, int AY2, const std::function<Rgb(int, int)>& AColor) {
        for (int y = AY1; y <= AY2; ++y)
            for (int x = AX1; x <= AX2; ++x)
                Set(x, y, AColor(x, y));
    }
    // A shaded ball, lit from the upper left; ATexture varies the brightness per pixel.
    void Ball(double ACx, double ACy, double ARadiusX, double ARadiusY, const Rgb& AColor, uint32_t ASeed,
              double ATexture) {
        for (int y = int(ACy - ARadiusY) - 1; y <= int(ACy + ARadiusY) + 1; ++y)
            for (int x = int(ACx - ARadiusX) - 1; x <= int(ACx + ARadiusX) + 1; ++x) {
                const double dx = (x + 0.5 - ACx) / ARadiusX;
                const double dy = (y + 0.5 - ACy) / ARadiusY;
                const double d = dx * dx + dy * dy;
                // Outside the ellipse. The test also keeps the argument of the square root below
                // from going negative.
                if (d > 1)
                    continue;
                // The square root stands for how far the surface bulges towards the viewer. The
                // centre gets 0.62 + 0.38 * 0.35, about 0.75; negative dx and dy, towards the
                // upper left, add light and positive ones remove it.
                const double light = 0.62 + 0.38 * (-0.55 * dx - 0.75 * dy + 0.35 * std::sqrt(1 - d));
                // Halving the coordinates gives each 2 by 2 group of pixels one hash, so the grain
                // is clumpy. ATexture of 0.4 varies the brightness by up to 20% either way.
                const double grain =
                    1 + ATexture * (Unit(Hash(uint32_t(x / 2), uint32_t(y / 2), ASeed)) - 0.5);
                Set(x, y, AColor * (light * grain));
            }
    }
    QByteArray Bytes(uint32_t AHeader) const {
        return StaticArtFromPicture(AHeader, FWidth, FHeight,
                                    [this](int AX, int AY) { return FPixels[size_t(AY) * FWidth + AX]; });
    }

private:
    int FWidth;
    int FHeight;
    // Row by row from the top. The elements are wider than 16 bits so that -1 cannot be mistaken
    // for a colour.
    std::vector<int32_t> FPixels;
};

// A static picture stands with its bottom row on the bottom corner of its cell: the cell's middle
// is 22 rows above the bottom.
int groundRow(const Picture& APicture) {
    // For the oak's height of 104 this is row 82. Painters measure from this row, so they stay on
    // the ground when the canvas height changes.
    return APicture.Height() - 22;
}

Picture oakTree() {
    Picture picture(64, 104);
    const int ground = groundRow(picture);
    // The trunk comes first so that the leaves painted afterwards cover its upper part. Dividing
    // AY by 3 stretches the bark pattern into upright streaks.
    picture.Fill(28, ground - 30, 35, ground + 1, [&](int AX, int AY) {
        const double bark = 0.85 + 0.2 * Unit(Hash(uint32_t(AX), uint32_t(AY / 3), 7));
        return Rgb{0.36, 0.24, 0.13} * ((AX < 31 ? 1.1 : 0.8) * bark);
    });
    const Rgb leaves{0.22, 0.46, 0.14};
    const std::array<std::array<double, 3>, 7> blobs = {
        {{32, 52, 14}, {17, 44, 14}, {47, 44, 15}, {32, 36, 20}, {22, 24, 13}, {42, 24, 14}, {32, 15, 11}}};
    // Each entry is centre x, centre y and radius. Later balls cover earlier ones, so the order
    // decides which clumps appear in front.
    for (const auto& blob : blobs)
        picture.Ball(blob[0], blob[1], blob[2], blob[2], leaves, 11, 0.35);
    return picture;
}

Picture pineTree() {
    Picture picture(48, 112);
    const int ground = groundRow(picture);
    picture.Fill(22, ground - 14, 25, ground + 1, [](int AX, int) {
        return Rgb{0.34, 0.22, 0.12} * (AX < 24 ? 1.1 : 0.8);
    });
    const Rgb needles{0.10, 0.34, 0.17};
    // Four tiers, the lowest widest.
    for (int tier = 0; tier < 4; ++tier) {
        // Tiers start 17 rows apart but are 30 rows tall, so each one overlaps the next. Going
        // downwards paints a tier's tip over the wide foot of the tier above.
        const int top = 4 + tier * 17;
        const int bottom = top + 30;
        const double halfWidth = 9 + tier * 4.5;
        // The second condition cuts the lowest tier short so that part of the trunk stays visible:
        // ground is 90, so needles end at row 77 although that tier would reach row 85.
        for (int y = top; y <= bottom && y < ground - 12; ++y) {
            const double t = double(y - top) / (bottom - top);
            const double w = halfWidth * t;
            for (int x = int(24 - w); x <= int(24 + w); ++x) {
                // At a tier's tip w is 0, and the minimum of 1 prevents a division by zero.
                const double side = (x - 24) / std::max(w, 1.0);
                const double grain = 0.85 + 0.3 * Unit(Hash(uint32_t(x), uint32_t(y), 13));
                picture.Set(x, y, needles * ((1.05 - 0.35 * side - 0.2 * t) * grain));
            }
        }
    }
    return picture;
}

Picture bush() {
    Picture picture(40, 44);
    const int ground = groundRow(picture);
    const Rgb leaves{0.26, 0.50, 0.17};
    picture.Ball(11, ground - 5, 9, 8, leaves, 17, 0.4);
    picture.Ball(29, ground - 5, 9, 8, leaves, 17, 0.4);
    picture.Ball(20, ground - 11, 12, 11, leaves, 17, 0.4);
    for (int i = 0; i < 6; ++i) {
        // The middle argument, 1 for x and 2 for y, keeps the two coordinates independent. Berries
        // start at x = 8 to 31, so their two columns stay within the 40 pixel width.
        const int x = 8 + int(Hash(uint32_t(i), 1, 19) % 24);
        const int y = ground - 18 + int(Hash(uint32_t(i), 2, 19) % 14);
        if (picture.Height() > y)
            picture.Fill(x, y, x + 1, y + 1, [](int, int) { return Rgb{0.78, 0.12, 0.12}; });
    }
    return picture;
}

Picture boulder() {
    Picture picture(38, 40);
    const int ground = groundRow(picture);
    picture.Ball(19, ground - 6, 15, 12, Rgb{0.55, 0.53, 0.50}, 23, 0.25);
    picture.Ball(28, ground - 2, 7, 6, Rgb{0.50, 0.48, 0.46}, 24, 0.25);
    return picture;
}

Picture flowers() {
    Picture picture(32, 34);
    const int ground = groundRow(picture);
    const std::array<Rgb, 3> petals = {Rgb{0.90, 0.20, 0.20}, Rgb{0.95, 0.85, 0.25}, Rgb{0.95, 0.95, 0.95}};
    for (int i = 0; i < 9; ++i) {
        const int x = 5 + int(Hash(uint32_t(i), 1, 29) % 22);
        const int y = ground - 4 + int(Hash(uint32_t(i), 2, 29) % 10) - 5;
        // The stem goes in before the head, because its first pixel lies where the head's centre
        // is set last.
        picture.Fill(x, y, x, y + 5, [](int, int) { return Rgb{0.20, 0.45, 0.15}; });
        const Rgb& petal = petals[i % 3];
        picture.Set(x, y - 1, petal);
        picture.Set(x - 1, y, petal);
        picture.Set(x + 1, y, petal);
        picture.Set(x, y + 1, petal);
        picture.Set(x, y, Rgb{0.95, 0.80, 0.20});
    }
    return picture;
}

// Wall pieces: a slab of AHeight pixels standing on the north edge (along X: from the top corner to
// the right corner) or the west edge (along Y: from the top corner to the left corner) of its cell.
constexpr int kWallHeight = 52;

struct WallPoint {
    int Along; // 0 at the top corner of the cell, 22 at the far end of the edge
    int Up;    // pixels above the edge
};

// Walks the wall in its own coordinates and asks APaint for the colour of each point; no value
// leaves the pixel transparent. All wall pieces come from here, so they share one outline and line
// up when placed side by side.
Picture wallPiece(bool AAlongX, const std::function<std::optional<Rgb>(WallPoint)>& APaint) {
    Picture picture(44, 44 + kWallHeight + 3);
    // The picture is 99 rows high, which makes this row 55. The highest point, along 0 and up 55,
    // then falls exactly on row 0.
    const int bottom = picture.Height() - 44; // row of the top corner
    for (int along = 0; along <= 22; ++along) {
        const int x = AAlongX ? 22 + along : 22 - along;
        // The edge drops one row for each column, following the side of the diamond: it starts at
        // row 55 and reaches row 77, the middle of the cell, at along 22.
        const int edge = bottom + along;
        for (int up = 0; up <= kWallHeight + 3; ++up) {
            const auto color = APaint({along, up});
            if (color)
                picture.Set(x, edge - up, *color);
        }
    }
    return picture;
}

Rgb stoneAt(bool AAlongX, WallPoint APoint) {
    // Walls along X are darker, so a corner of two pieces reads as two faces under one light.
    const double face = AAlongX ? 0.82 : 1.0;
    if (APoint.Up > kWallHeight)
        return Rgb{0.78, 0.76, 0.72} * face; // the top of the slab
    const int row = APoint.Up / 7;
    // Stones are 11 wide and courses 7 high, with odd courses shifted by 5. In course 1 the joint
    // therefore falls at along 6, since (6 + 5) % 11 is 0.
    const int joint = (APoint.Along + (row % 2 ? 5 : 0)) % 11;
    if (APoint.Up % 7 == 0 || joint == 0)
        return Rgb{0.38, 0.36, 0.33} * face;
    // Uses the same shift as the joint, so the tint changes exactly where a new stone begins.
    const double shade =
        0.85 + 0.2 * Unit(Hash(uint32_t(row), uint32_t((APoint.Along + (row % 2 ? 5 : 0)) / 11), 31));
    return Rgb{0.66, 0.63, 0.57} * (face * shade);
}

Picture stoneWall(bool AAlongX) {
    return wallPiece(AAlongX, [AAlongX](WallPoint APoint) { return stoneAt(AAlongX, APoint); });
}

Picture door() {
    return wallPiece(true, [](WallPoint APoint) -> std::optional<Rgb> {
        const bool inDoor = APoint.Along >= 5 && APoint.Along <= 17 && APoint.Up <= 36;
        // Falling back to the plain wall makes the stones around the door continue the
        // neighbouring wall pieces.
        if (!inDoor)
            return stoneAt(true, APoint);
        if (APoint.Along == 5 || APoint.Along == 17 || APoint.Up == 36)
            return Rgb{0.25, 0.16, 0.09};
        if (APoint.Along == 14 && (APoint.Up == 17 || APoint.Up == 18))
            return Rgb{0.75, 0.70, 0.45};
        // Columns 9 and 13 become dark grooves; 5 and 17 also leave a remainder of 1 but were
        // already taken by the frame.
        const double plank =
            APoint.Along % 4 == 1 ? 0.7 : 0.95 + 0.1 * Unit(Hash(uint32_t(APoint.Along / 4), 0, 37));
        return Rgb{0.55, 0.35, 0.18} * plank;
    });
}

// Shared by windowWall, which leaves this area open, and glassPane, which paints nothing else.
// Keeping one test for both makes the pane fit the hole exactly.
bool inWindow(WallPoint APoint) {
    return APoint.Along >= 6 && APoint.Along <= 16 && APoint.Up >= 16 && APoint.Up <= 38;
}

Picture windowWall() {
    return wallPiece(false, [](WallPoint APoint) -> std::optional<Rgb> {
        if (inWindow(APoint))
            return std::nullopt;
        // Reaches one column past the opening on either side and lies just below and just above
        // it, at 15 and 39.
        if ((APoint.Along >= 5 && APoint.Along <= 17) && (APoint.Up == 15 || APoint.Up == 39))
            return Rgb{0.82, 0.80, 0.76}; // sill and lintel
        return stoneAt(false, APoint);
    });
}

Picture glassPane() {
    return wallPiece(false, [](WallPoint APoint) -> std::optional<Rgb> {
        if (!inWindow(APoint))
            return std::nullopt;
        if (APoint.Along == 11 || APoint.Up == 27)
            return Rgb{0.35, 0.24, 0.14}; // the window's cross
        // A slanted stripe three columns wide that moves one column for every two rows: at up 26
        // it covers along 10 to 12.
        const bool glint = std::abs((APoint.Along - 6) - (APoint.Up - 16) / 2) <= 1;
        return glint ? Rgb{0.92, 0.97, 1.0} : Rgb{0.62, 0.80, 0.90};
    });
}

Picture woodenFloor() {
    Picture picture(44, 44);
    for (int y = 0; y < kLandArtSide; ++y) {
        // Visits only the pixels of the land diamond, so the floor covers its cell exactly and the
        // rest stays transparent.
        const LandArtRow row = LandArtRowOf(y);
        for (int x = row.First; x < row.First + row.Count; ++x) {
            double u = 0, v = 0;
            diamondToCell(x + 0.5, y + 0.5, u, v);
            const int plank = int(v * 5);
            // Odd planks shift by half a length, so their board ends fall at u = 0.5 while those
            // of even planks lie on the cell's edge.
            const double along = u + (plank % 2 ? 0.5 : 0);
            // A gap is the first 14% of a plank's width, or within 0.03 of a whole number along
            // it, where one board ends and the next begins.
            const bool seam = (v * 5 - plank) < 0.14 || std::abs(along - std::round(along)) < 0.03;
            const double shade = 0.88 + 0.2 * Unit(Hash(uint32_t(plank), uint32_t(along), 41));
            picture.Set(x, y, seam ? Rgb{0.30, 0.20, 0.11} : Rgb{0.62, 0.43, 0.24} * shade);
        }
    }
    return picture;
}

Picture lampPost() {
    Picture picture(20, 84);
    const int ground = groundRow(picture);
    const Rgb iron{0.18, 0.18, 0.20};
    picture.Fill(9, 18, 10, ground, [&](int AX, int) { return iron * (AX == 9 ? 1.4 : 1.0); });
    picture.Fill(6, ground - 2, 13, ground + 1, [&](int, int) { return iron; });
    // The iron housing goes in whole and the glass is painted over its middle, which leaves a
    // frame around the light.
    picture.Fill(4, 4, 15, 18, [&](int, int) { return iron; });
    picture.Fill(6, 7, 13, 16, [](int AX, int AY) {
        return mix(Rgb{1.0, 0.95, 0.65}, Rgb{0.95, 0.65, 0.25}, std::abs(AX - 9.5) / 5 + AY / 40.0);
    });
    // Each row is one pixel wider on both sides than the one above, from columns 8 to 11 at the
    // top to 5 to 14 just above the housing.
    for (int y = 0; y < 4; ++y)
        picture.Fill(9 - y - 1, y, 10 + y + 1, y, [&](int, int) { return iron * 1.2; });
    return picture;
}

// Grey staves, so that a partial hue recolours the wood but not the iron hoops.
Picture barrel() {
    Picture picture(26, 40);
    const int bottom = groundRow(picture) + 6;
    const int top = bottom - 28;
    for (int y = top; y <= bottom; ++y) {
        const double t = double(y - top) / (bottom - top);
        // Half the width is 9.5 at both ends and 11 in the middle, where the sine is 1, giving the
        // staves their bulge.
        const double halfWidth = 9.5 + 1.5 * std::sin(kPi * t);
        const bool hoop = (y - top >= 5 && y - top <= 6) || (bottom - y >= 4 && bottom - y <= 5);
        for (int x = int(13 - halfWidth); x <= int(13 + halfWidth); ++x) {
            const double side = (x + 0.5 - 13) / halfWidth;
            // The left side is lit. At the right rim the formula gives 0.1, and the lower limit
            // lifts it to 0.2 so that the staves do not turn black.
            const double light = std::clamp(0.75 - 0.35 * side - 0.3 * side * side, 0.2, 1.0);
            if (hoop)
                picture.Set(x, y, Rgb{0.32, 0.24, 0.17} * (light + 0.3));
            else if ((x + 1) % 4 == 0)
                picture.Set(x, y, Rgb{0.3, 0.3, 0.3} * light);
            else
                picture.Set(x, y, Rgb{0.8, 0.8, 0.8} * light);
        }
    }
    for (int x = 4; x <= 22; ++x)
        for (int y = top - 3; y <= top + 2; ++y) {
            const double dx = (x + 0.5 - 13) / 9.5;
            const double dy = (y + 0.5 - top) / 3;
            if (dx * dx + dy * dy <= 1)
                picture.Set(x, y, dx * dx + dy * dy > 0.6 ? Rgb{0.7, 0.7, 0.7} : Rgb{0.4, 0.4, 0.4});
        }
    return picture;
}

Picture campfireLogs() {
    Picture picture(40, 32);
    const int ground = groundRow(picture);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * kPi / 4;
        // Eight stones, 45 degrees apart, on an ellipse that is flattened because the ground is
        // seen at a slant.
        picture.Ball(20 + 15 * std::cos(angle), ground + 7 * std::sin(angle), 3, 2.5, Rgb{0.5, 0.49, 0.47},
                     43, 0.2);
    }
    for (int x = 8; x <= 32; ++x) {
        // One log falls and the other rises by a row every six columns, and they cross at x = 20.
        // The second is painted after the first and lies on top there.
        const int y1 = ground - 2 + (x - 8) / 6;
        const int y2 = ground + 2 - (x - 8) / 6;
        for (int d = 0; d < 3; ++d) {
            picture.Set(x, y1 + d, Rgb{0.40, 0.26, 0.14} * (d == 0 ? 1.2 : 0.85));
            picture.Set(x, y2 + d, Rgb{0.45, 0.30, 0.16} * (d == 0 ? 1.2 : 0.85));
        }
    }
    return picture;
}

// One frame of the flame: a flickering tongue, white-yellow in the core and red at the rim.
Picture flame(int AFrame) {
    Picture picture(24, 48);
    const int base = groundRow(picture) + 2;
    // Later frames start two rows lower, at 4, 6 and 8, while the foot stays put, so the flame
    // changes height in place.
    const int top = 4 + AFrame * 2;
    for (int y = top; y <= base; ++y) {
        const double t = double(y - top) / (base - top);
        // The sine's argument stays between 0.15 and 0.95 of pi, so the power never gets a
        // negative base. The half width is about 1.3 at the tip, 5.1 halfway down and 1.8 at the
        // foot.
        const double halfWidth = 8 * std::pow(std::sin(kPi * (0.15 + 0.8 * t)), 0.8) * (0.3 + 0.7 * t);
        // Fades to 0 at the foot, so only the upper part sways. AFrame shifts the phase, which
        // bends each frame differently.
        const double sway = std::sin(y * 0.35 + AFrame * 2.1) * 2 * (1 - t);
        for (int x = 0; x < picture.Width(); ++x) {
            // The lower limit of 0.5 keeps the divisor away from 0 where the tongue is narrow.
            const double side = std::abs(x + 0.5 - 12 - sway) / std::max(halfWidth, 0.5);
            if (side > 1)
                continue;
            const double heat = (1 - side) * (0.4 + 0.6 * t);
            picture.Set(x, y,
                        mix(Rgb{0.85, 0.20, 0.05}, Rgb{1.0, 0.95, 0.6}, std::clamp(heat * 1.4, 0.0, 1.0)));
        }
    }
    return picture;
}

struct StaticTileInfo {
    // Places the tile data record, while the art entry follows from the row's position in
    // staticTiles(). Rows must therefore stay in order of Number and without gaps, or pictures and
    // properties would belong to different tiles.
    uint16_t Number;
    const char* Name;
    uint64_t Flags;
    uint8_t Height;
    uint8_t LightID;
    // A function and not a picture, so building the table paints nothing; Files() calls it once
    // per row.
    std::function<Picture()> Draw;
};

std::vector<StaticTileInfo> staticTiles() {
    using namespace Static;
    return {
        {OakTree, "oak tree", kFoliage | kImpassable, 40, 0, oakTree},
        {PineTree, "pine tree", kFoliage | kImpassable, 40, 0, pineTree},
        {Bush, "bush", kFoliage, 6, 0, bush},
        {Boulder, "boulder", kImpassable, 8, 0, boulder},
        {Flowers, "flowers", kBackground, 0, 0, flowers},
        {WallAlongX, "stone wall", kWall | kImpassable, 20, 0, [] { return stoneWall(true); }},
        {WallAlongY, "stone wall", kWall | kImpassable, 20, 0, [] { return stoneWall(false); }},
        {DoorAlongX, "wooden door", kDoor | kImpassable, 20, 0, door},
        {WindowWallAlongY, "stone wall, window", kWall | kImpassable, 20, 0, windowWall},
        {GlassAlongY, "glass pane", kTranslucent | kWindow, 20, 0, glassPane},
        {WoodenFloor, "wooden floor", kBackground | kSurface, 0, 0, woodenFloor},
        {LampPost, "lamp post", kLightsource | kImpassable, 20, 1, lampPost},
        {Barrel, "barrel", kPartialHue | kContainer | kImpassable, 7, 0, barrel},
        {CampfireLogs, "campfire", kBackground, 0, 0, campfireLogs},
        {Flame, "flame", kAnimation | kLightsource, 5, 0, [] { return flame(0); }},
        {uint16_t(Flame + 1), "flame", 0, 5, 0, [] { return flame(1); }},
        {uint16_t(Flame + 2), "flame", 0, 5, 0, [] { return flame(2); }},
    };
}

// ---- hues and lights ---------------------------------------------------------------------------

QByteArray hues() {
    struct Named {
        const char* Name;
        Rgb Color;
    };
    const std::array<Named, 8> colors = {{{"red", {0.80, 0.16, 0.10}},
                                          {"green", {0.20, 0.62, 0.20}},
                                          {"blue", {0.18, 0.32, 0.85}},
                                          {"yellow", {0.90, 0.80, 0.20}},
                                          {"brown", {0.55, 0.35, 0.18}},
                                          {"purple", {0.55, 0.22, 0.70}},
                                          {"teal", {0.15, 0.60, 0.60}},
                                          {"orange", {0.92, 0.50, 0.12}}}};
    HuesFile file;
    for (int index = 0; index < 16; ++index) {
        // The eight colours are used twice: index 0 is red and index 8 is pale red.
        const Named& named = colors[size_t(index % 8)];
        const bool pale = index >= 8;
        HueRecord& hue = file.Hue(index);
        // Entry k recolours a grey of brightness k: dark to the colour, then towards white.
        for (int k = 0; k < 32; ++k) {
            const double level = k / 31.0;
            // The full colour is reached at k = 23, where 23 / 31 * 1.35 just passes 1; darker
            // greys get a proportional share of it.
            Rgb color = named.Color * std::min(1.0, level * 1.35);
            // Whitening starts above a level of 0.75, that is from k = 24. At k = 31 the share of
            // white is 0.25 * 1.2 = 0.3, or 0.6 for a pale hue.
            color = mix(color, Rgb{1, 1, 1}, std::max(0.0, level - 0.75) * (pale ? 2.4 : 1.2));
            hue.Colors[size_t(k)] = color16(color);
        }
        // Entry 0 starts as black, so color16 makes it 1, and the table's start takes that value
        // too.
        hue.TableStart = hue.Colors[0];
        hue.TableEnd = hue.Colors[31];
        hue.Name = QByteArray(pale ? "pale " : "") + named.Name;
    }
    return file.Bytes();
}

QByteArray lightShape(int ASide) {
    return LightBytes(ASide, ASide, [ASide](int AX, int AY) {
        const double dx = (AX + 0.5) / ASide * 2 - 1;
        const double dy = (AY + 0.5) / ASide * 2 - 1;
        // Cut off at 0 outside the circle that touches the sides, so the corners stay dark.
        // Squaring below makes the light drop quickly near the centre and fade gently at the rim,
        // within 0 to 31.
        const double falloff = std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy));
        return uint8_t(std::lround(31 * falloff * falloff));
    });
}

} // namespace

int TerrainVariants(TerrainKind AKind) {
    // Gives 0 for a kind that has no row in the table.
    return int(std::count_if(kTerrainTiles.begin(), kTerrainTiles.end(),
                             [AKind](const TerrainTileInfo& ATile) { return ATile.Kind == AKind; }));
}

uint16_t TerrainTile(TerrainKind AKind, int AVariant) {
    const int variants = TerrainVariants(AKind);
    // The remainder of a negative number is negative in C++, hence the second step. With three
    // grass variants, -1 becomes 2 and yields terrain id 3, and 4 becomes 1 and yields id 2.
    const int wanted = variants > 0 ? ((AVariant % variants) + variants) % variants : 0;
    for (size_t i = 0; i < kTerrainTiles.size(); ++i)
        if (kTerrainTiles[i].Kind == AKind && kTerrainTiles[i].Variant == wanted)
            return uint16_t(i + 1);
    // No tile of this kind exists; 0 is free for this because ids start at 1.
    return 0;
}

// The inverse of TerrainTile, without the variant. Id 0 and ids past the table's end have no kind.
std::optional<TerrainKind> KindOfTerrain(uint16_t ATile) {
    if (ATile == 0 || ATile > kTerrainTiles.size())
        return std::nullopt;
    return kTerrainTiles[ATile - 1].Kind;
}

std::vector<std::pair<QString, QByteArray>> Files() {
    TiledataFile tiledata(1);
    IndexedFiles art;
    IndexedFiles textures;
    // Entry 0 stays empty in both files, so that the first terrain row lands on entry 1 and
    // positions match the ids.
    art.AddAbsent();
    textures.AddAbsent();
    for (size_t i = 0; i < kTerrainTiles.size(); ++i) {
        const TerrainTileInfo& tile = kTerrainTiles[i];
        const uint16_t id = uint16_t(i + 1);
        art.Add(terrainArt(tile));
        textures.Add(terrainTexture(tile), tile.TextureSide == 128 ? 1 : 0);
        // The second value names the texture. It equals the terrain id because both files gain one
        // entry per pass of this loop.
        tiledata.SetLand(id, {tile.Flags, id, tile.Name});
    }
    // Statics are appended one after another, so the gap after the terrain must be filled first
    // for them to begin at kFirstStaticArtId.
    while (art.Entries().size() < size_t(kFirstStaticArtId))
        art.AddAbsent();

    const std::vector<StaticTileInfo> statics = staticTiles();
    for (const StaticTileInfo& tile : statics) {
        art.Add(tile.Draw().Bytes(0));
        StaticTileRecord record;
        record.Flags = tile.Flags;
        record.Height = tile.Height;
        record.LightID = tile.LightID;
        record.Name = tile.Name;
        tiledata.SetStatic(tile.Number, record);
    }
    // As many art entries and animation records as tile data entries: all of them are usable.
    while (art.Entries().size() < size_t(kFirstStaticArtId + kTileGroupLength))
        art.AddAbsent();
    AnimdataFile animdata(kTileGroupLength / 8);
    // The frame values count from the flame's own number: 0, 1 and 2 lead to the three flame rows
    // of staticTiles(). A further frame needs a row there, an entry here and a higher FrameCount.
    AnimRecord& flame = animdata.Record(Static::Flame);
    flame.FrameData[0] = 0;
    flame.FrameData[1] = 1;
    flame.FrameData[2] = 2;
    flame.FrameCount = 3;
    flame.FrameInterval = 2;
    flame.StartInterval = 2;

    IndexedFiles lights;
    // The order numbers the shapes from 0: the flame's LightID of 0 means the small one, and the
    // lamp post's 1 means the large one.
    lights.Add(lightShape(48), LightExtra(48, 48));
    lights.Add(lightShape(96), LightExtra(96, 96));

    return DataFiles(art, hues(), tiledata.Bytes(), animdata.Bytes(), textures, lights);
}

// Returns false at the first failure with the reason in AError, which is left alone on success.
// Files saved before the failure remain in the folder.
bool WriteFolder(const QString& AFolder, QString& AError) {
    if (!QDir().mkpath(AFolder)) {
        AError = QStringLiteral("cannot make the folder %1").arg(AFolder);
        return false;
    }
    std::vector<std::pair<QString, QByteArray>> files = Files();
    // The lamp posts are listed as light sources, so the map view can mark them.
    files.emplace_back(QStringLiteral("vlight.txt"),
                       QByteArray("S") + QByteArray::number(Static::LampPost) + "\r\n");
    // Tile groups for the tile page: nature with its sub-groups, and the village's statics.
    auto item = [](uint16_t ANumber) { return "<item id=\"" + QByteArray::number(ANumber) + "\"/>"; };
    // The land ids 1 to 5 are written out as text and mean the three grass and two sand rows, so
    // they must be changed along with the order of kTerrainTiles. The static numbers come from
    // their constants and follow by themselves.
    files.emplace_back(
        QStringLiteral("gtiles.xml"),
        QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<groups>\n"
                   "  <genericnode name=\"Природа\" nodes=\"-1\">\n"
                   "    <genericnode name=\"Земля\"><land id=\"1\"/><land id=\"2\"/><land id=\"3\"/>"
                   "<land id=\"4\"/><land id=\"5\"/></genericnode>\n"
                   "    <genericnode name=\"Деревья\">") +
            item(Static::OakTree) + item(Static::PineTree) + item(Static::Bush) +
            "</genericnode>\n    <genericnode name=\"Камни и цветы\">" + item(Static::Boulder) +
            item(Static::Flowers) + "</genericnode>\n  </genericnode>\n  <genericnode name=\"Деревня\">" +
            item(Static::WallAlongX) + item(Static::WallAlongY) + item(Static::DoorAlongX) +
            item(Static::WindowWallAlongY) + item(Static::WoodenFloor) + item(Static::LampPost) +
            item(Static::Barrel) + "</genericnode>\n</groups>\n");
    for (const auto& [name, bytes] : files) {
        QSaveFile file(QDir(AFolder).filePath(name));
        // A short write counts as a failure too. QSaveFile replaces the target only in commit(),
        // so when a step fails, a file already there under that name keeps its old content.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            AError = QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString());
            return false;
        }
    }
    return true;
}

} // namespace DemoData
