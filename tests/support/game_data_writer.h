#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Synthetic game data files for the tests, written by hand from the byte layouts of the files and
// never through the readers' own records, so that an encoder error cannot hide a decoder error.
// Every builder returns the file's bytes for stream-based tests; DataFolder puts them on disk.
namespace SyntheticGameData {

// Little-endian appenders.
void AppendU8(QByteArray& ABytes, uint8_t AValue);
void AppendU16(QByteArray& ABytes, uint16_t AValue);
void AppendU32(QByteArray& ABytes, uint32_t AValue);
void AppendI32(QByteArray& ABytes, int32_t AValue);
void AppendU64(QByteArray& ABytes, uint64_t AValue);
// AText cut to ALength bytes or padded with NUL bytes; exactly ALength bytes are appended.
void AppendFixed(QByteArray& ABytes, const QByteArray& AText, int ALength);

// ACount bytes of a recognisable pattern (seeded), for trailing garbage and filler.
QByteArray PatternBytes(int ACount, uint8_t ASeed = 0x5A);
// The first ASize bytes of ABytes (all of them when ASize is larger).
QByteArray Truncated(const QByteArray& ABytes, qsizetype ASize);

// ---- index files -------------------------------------------------------------------------------

struct IndexEntry {
    int32_t Offset = -1;
    int32_t Size = 0;
    int32_t Extra = 0;
};

// 12 bytes per entry: Offset, Size, Extra, signed 32-bit each.
QByteArray IndexBytes(const std::vector<IndexEntry>& AEntries);

// A data file with its index. Records are appended to the data file in the order added; absent
// and raw entries (pointing anywhere, past the end too) can be mixed in. Cut the index with
// Truncated to get a length that is not a multiple of 12.
class IndexedFiles {
public:
    // A present entry for ARecord, appended to the data file; returns the entry's id.
    int Add(const QByteArray& ARecord, int32_t AExtra = 0);
    // An entry without data: (-1, 0) by default, or any pair such as (0, 0).
    int AddAbsent(int32_t AOffset = -1, int32_t ASize = 0, int32_t AExtra = 0);
    // Any entry, as it is.
    int AddRaw(const IndexEntry& AEntry);
    // Bytes in the data file that no entry names.
    void AppendData(const QByteArray& ABytes) { FData.append(ABytes); }

    std::vector<IndexEntry>& Entries() { return FEntries; }
    QByteArray Index() const { return IndexBytes(FEntries); }
    const QByteArray& Data() const { return FData; }

private:
    std::vector<IndexEntry> FEntries;
    QByteArray FData;
};

// ---- block statics -----------------------------------------------------------------------------

// One static of a block as the statics file and the block packet $04 store it: 7 bytes, tile,
// X and Y offset in the block, altitude, hue.
struct BlockStatic {
    uint16_t Tile = 0;
    uint8_t OffsetX = 0;
    uint8_t OffsetY = 0;
    int8_t Z = 0;
    uint16_t Hue = 0;
};

void AppendBlockStatic(QByteArray& ABytes, const BlockStatic& AStatic);
QByteArray BlockStaticBytes(const std::vector<BlockStatic>& AStatics);

// ---- tiledata.mul ------------------------------------------------------------------------------

constexpr int kTileGroupLength = 32;
constexpr int kLandTileCount = 0x4000;
constexpr int kLandRecordSize = 30;
constexpr int kStaticRecordSize = 41;
constexpr int kLandGroupSize = 4 + kTileGroupLength * kLandRecordSize;     // 964
constexpr int kStaticGroupSize = 4 + kTileGroupLength * kStaticRecordSize; // 1316
constexpr int kLandPartSize = kLandTileCount / kTileGroupLength * kLandGroupSize;

struct LandTileRecord {
    uint64_t Flags = 0;
    uint16_t TextureID = 0;
    QByteArray Name; // raw, written as 20 bytes
};

// Field by field in file order; the kept bytes are named by their offset in the record.
struct StaticTileRecord {
    uint64_t Flags = 0;
    uint8_t Kept8 = 0;
    uint8_t LightID = 0;
    uint16_t Kept10 = 0;
    uint8_t Kept12 = 0;
    uint8_t Kept13 = 0;
    uint16_t Kept14 = 0;
    uint8_t Kept16 = 0;
    uint8_t Kept17 = 0;
    uint16_t Kept18 = 0;
    uint8_t Height = 0;
    QByteArray Name; // raw, written as 20 bytes
};

QByteArray LandTileBytes(const LandTileRecord& ARecord);
QByteArray StaticTileBytes(const StaticTileRecord& ARecord);

// The whole tile data file: 512 terrain groups, AStaticGroups static groups, trailing bytes.
// Group headers carry a non-zero pattern so that a reader which fails to skip them shows it.
class TiledataFile {
public:
    explicit TiledataFile(int AStaticGroups = 0) : FStaticGroups(AStaticGroups) {}

    void SetLand(int AId, const LandTileRecord& ARecord);
    // Grows the static part to the group that holds ANumber.
    void SetStatic(int ANumber, const StaticTileRecord& ARecord);
    void SetStaticGroups(int ACount) { FStaticGroups = ACount; }
    void SetTrailingBytes(int ACount) { FTrailing = ACount; }

    QByteArray Bytes() const;

    // Where the layout puts each record, computed from the group sizes alone.
    static int64_t LandOffset(int AId);
    static int64_t StaticOffset(int ANumber);

private:
    std::vector<std::pair<int, LandTileRecord>> FLand;
    std::vector<std::pair<int, StaticTileRecord>> FStatics;
    int FStaticGroups;
    int FTrailing = 0;
};

// ---- hues.mul ----------------------------------------------------------------------------------

constexpr int kHueSize = 88;
constexpr int kHueGroupSize = 4 + 8 * kHueSize; // 708

struct HueRecord {
    std::array<uint16_t, 32> Colors{};
    uint16_t TableStart = 0;
    uint16_t TableEnd = 0;
    QByteArray Name; // raw, written as 20 bytes
};

QByteArray HueBytes(const HueRecord& ARecord);

// The hue file: whole groups of a header and eight hues, then trailing bytes.
class HuesFile {
public:
    // AGroups groups whose hue of index i has colour 0 = i, colour 31 = $7FFF - i and the name
    // "hue <i>"; the header of group g is $4800 + g.
    static HuesFile Numbered(int AGroups);

    // The hue of AIndex, growing the file to its group.
    HueRecord& Hue(int AIndex);
    void SetGroupHeader(int AGroup, uint32_t AHeader);
    void SetTrailingBytes(int ACount) { FTrailing = ACount; }
    int GroupCount() const { return static_cast<int>(FHeaders.size()); }

    QByteArray Bytes() const;

    static int64_t HueOffset(int AIndex);

private:
    std::vector<uint32_t> FHeaders;
    std::vector<HueRecord> FHues;
    int FTrailing = 0;
};

// ---- art.mul -----------------------------------------------------------------------------------

constexpr int kLandArtSide = 44;
constexpr int kLandArtColorCount = 1012;
constexpr int kFirstStaticArtId = 0x4000;

// Row y of the terrain diamond: rows 0-21 hold 2(y + 1) pixels from column 21 - y, rows 22 + k
// hold 2(22 - k) pixels from column k.
struct LandArtRow {
    int First;
    int Count;
};
LandArtRow LandArtRowOf(int AY);

// A colour (form 1555) at (x, y), or -1 for a pixel that no run covers.
using ArtPixels = std::function<int32_t(int AX, int AY)>;

// A terrain entry: the 1012 diamond pixels of the picture, row by row (2024 bytes). Pixels outside
// the diamond are not asked for; -1 inside it is written as 0.
QByteArray LandArtBytes(const ArtPixels& APixels);

// One run of a static row: XOffset, then its colours (RunLength is their count).
struct ArtRun {
    uint16_t XOffset = 0;
    std::vector<uint16_t> Colors;
};
using ArtRow = std::vector<ArtRun>;

// Appends XOffset, RunLength and the colours, as they are: RunLength need not match the colours.
void AppendArtRun(QByteArray& ABytes, uint16_t AXOffset, uint16_t ARunLength,
                  const std::vector<uint16_t>& AColors);
// A static entry: Header, Width, Height, a row table, then the rows in order, each ended by (0, 0).
// Rows beyond ARows are not written (their table words name the end of the data).
QByteArray StaticArtBytes(uint32_t AHeader, int16_t AWidth, int16_t AHeight,
                          const std::vector<ArtRow>& ARows);
// A static entry from its parts as they are: any table words, any row data.
QByteArray StaticArtRaw(uint32_t AHeader, int16_t AWidth, int16_t AHeight,
                        const std::vector<uint16_t>& ATable, const QByteArray& ARowData);
// The static entry of a picture in its canonical form: each row's runs are the maximal spans of
// covered pixels, XOffset counting from the end of the previous run.
QByteArray StaticArtFromPicture(uint32_t AHeader, int AWidth, int AHeight, const ArtPixels& APixels);

// ---- texmaps.mul -------------------------------------------------------------------------------

// A texture entry: ASide x ASide colours row by row, 2 bytes each.
QByteArray TextureBytes(int ASide, const std::function<uint16_t(int AX, int AY)>& AColorAt);

// ---- animdata.mul ------------------------------------------------------------------------------

constexpr int kAnimRecordSize = 68;
constexpr int kAnimGroupSize = 4 + 8 * kAnimRecordSize; // 548

struct AnimRecord {
    std::array<int8_t, 64> FrameData{};
    uint8_t Reserved = 0;
    uint8_t FrameCount = 0;
    uint8_t FrameInterval = 0;
    uint8_t StartInterval = 0;
};

// File order: FrameData, Reserved, FrameCount, FrameInterval, StartInterval.
QByteArray AnimRecordBytes(const AnimRecord& ARecord);

// The animation data file: whole groups of a header and eight records, then trailing bytes. Group
// headers carry a non-zero pattern so that a reader which fails to skip them shows it.
class AnimdataFile {
public:
    explicit AnimdataFile(int AGroups = 0) : FRecords(size_t(AGroups) * 8) {}

    // The record of static number ANumber, growing the file to its group.
    AnimRecord& Record(int ANumber);
    void SetTrailingBytes(int ACount) { FTrailing = ACount; }
    int RecordCount() const { return static_cast<int>(FRecords.size()); }

    QByteArray Bytes() const;

    static int64_t RecordOffset(int ANumber);

private:
    std::vector<AnimRecord> FRecords;
    int FTrailing = 0;
};

// ---- light.mul ---------------------------------------------------------------------------------

// The index entry's Extra of a light shape: width in the high 16 bits, height in the low 16.
int32_t LightExtra(uint16_t AWidth, uint16_t AHeight);
// A light entry: AWidth x AHeight intensity bytes, row by row.
QByteArray LightBytes(int AWidth, int AHeight, const std::function<uint8_t(int AX, int AY)>& AValueAt);

// ---- a consistent sample of all nine files -----------------------------------------------------

// What the sample holds, for the tests that open it:
// - art: the whole terrain range in the index; terrain 0-3 present, each a diamond of
//   SampleLandColor; statics 0-3 present (SampleStaticPicture), art entries up to static 39.
// - tile data: one static group (32 statics); terrain n named "land n" with texture n; static n
//   named "static n"; static 1 PartialHue, static 2 Animation, static 3 Lightsource with light 1.
// - animation data: 6 groups (48 records); record 2 has frames 0, 1, -1, interval 2, start 1.
// - hues: HuesFile::Numbered(2).
// - textures: 0 is 64 x 64 (Extra 0), 1 is 128 x 128 (Extra 1), 2 absent; SampleTextureColor.
// - lights: 0 is 32 x 16, 1 is 8 x 8, both SampleLightValue.
namespace Sample {
constexpr int kLandArtCount = 4;
constexpr int kStaticArtCount = 4;
constexpr int kStaticArtEntries = 40;
constexpr int kStaticTiledataCount = 32;
constexpr int kAnimCount = 48;
constexpr int kHueGroups = 2;
// The smallest of the three static counts.
constexpr int kStaticTileCount = 32;
} // namespace Sample

uint16_t SampleLandColor(int AId, int AX, int AY);
int SampleStaticWidth(int ANumber);
int SampleStaticHeight(int ANumber);
ArtPixels SampleStaticPicture(int ANumber);
uint16_t SampleTextureColor(int AId, int AX, int AY);
uint8_t SampleLightValue(int AId, int AX, int AY);

// The nine files of the sample, name and bytes.
std::vector<std::pair<QString, QByteArray>> SampleDataFiles();

// The nine files of a data folder from their parts, name and bytes.
std::vector<std::pair<QString, QByteArray>>
DataFiles(const IndexedFiles& AArt, const QByteArray& AHues, const QByteArray& ATiledata,
          const QByteArray& AAnimdata, const IndexedFiles& ATextures, const IndexedFiles& ALights);

// ---- a data folder on disk ---------------------------------------------------------------------

// The nine files of a game data folder.
inline const char* const kArtFile = "art.mul";
inline const char* const kArtIndexFile = "artidx.mul";
inline const char* const kHuesFile = "hues.mul";
inline const char* const kTiledataFile = "tiledata.mul";
inline const char* const kAnimdataFile = "animdata.mul";
inline const char* const kTexmapsFile = "texmaps.mul";
inline const char* const kTexIndexFile = "texidx.mul";
inline const char* const kLightFile = "light.mul";
inline const char* const kLightIndexFile = "lightidx.mul";
inline const std::array<const char*, 9> kDataFiles = {kArtFile,      kArtIndexFile, kHuesFile,
                                                      kTiledataFile, kAnimdataFile, kTexmapsFile,
                                                      kTexIndexFile, kLightFile,    kLightIndexFile};

// A temporary folder of game data files, removed with the object.
class DataFolder {
public:
    DataFolder();

    // Writes all nine files with small valid content: a tile data file with one static group, one
    // hue group, one animation group, and empty index/data pairs.
    void PutDefaults();
    // Writes the nine files of SampleDataFiles.
    void PutSample();
    void Put(const QString& AName, const QByteArray& ABytes);
    void Drop(const QString& AName);
    void Truncate(const QString& AName, qint64 ASize);
    // For example "tiledata.mul" to "TILEDATA.MUL".
    void Rename(const QString& AFrom, const QString& ATo);

    QString Path() const { return FDir.path(); }
    QString FilePath(const QString& AName) const { return FDir.filePath(AName); }

private:
    QTemporaryDir FDir;
};

} // namespace SyntheticGameData

// ---- a data folder of named tiles for the tile lists -------------------------------------------

namespace SyntheticGameData {

// One tile of TileListDataFiles, by list id (terrain below $4000, else $4000 + static number).
struct ListedTile {
    int32_t ListID = 0;
    QByteArray Name; // raw Windows-1251, written as 20 bytes
    uint64_t Flags = 0;
    uint16_t TextureID = 0; // terrain only
    bool HasArt = true;
};

// The nine files of a folder with AStaticCount static tiles (a multiple of 32; every static has an
// art entry slot, tile data and animation record): the tiles of ATiles carry their names and flags
// and have art when HasArt says so; every other tile is nameless and has no art. Hues, textures
// and lights are the sample's.
std::vector<std::pair<QString, QByteArray>> TileListDataFiles(const std::vector<ListedTile>& ATiles,
                                                              int AStaticCount = 32);

} // namespace SyntheticGameData
