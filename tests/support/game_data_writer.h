#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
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
inline const std::array<const char*, 9> kDataFiles = {kArtFile,     kArtIndexFile, kHuesFile,
                                                      kTiledataFile, kAnimdataFile, kTexmapsFile,
                                                      kTexIndexFile, kLightFile,    kLightIndexFile};

// A temporary folder of game data files, removed with the object.
class DataFolder {
public:
    DataFolder();

    // Writes all nine files with small valid content: a tile data file with one static group, one
    // hue group, one animation group, and empty index/data pairs.
    void PutDefaults();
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
