/*
 * Builds binary game data in memory and can write it into a temporary folder. Record functions
 * turn a struct into bytes field by field through the little-endian appenders, and the file
 * classes gather records and lay them out in Bytes, while their static offset functions compute
 * the same positions by arithmetic. IndexedFiles keeps a data file and its index in step, with an
 * entry's position serving as its id. SampleDataFiles and TileListDataFiles join these parts into
 * pairs of name and bytes, which DataFolder::Put can store.
 */
#include "support/game_data_writer.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <stdexcept>

namespace SyntheticGameData {

namespace {

// The conversion makes the bytes independent of the host's byte order: the 16-bit value 0x1234 is
// appended as 34 12.
template <typename T> void appendLittleEndian(QByteArray& bytes, T value) {
    char buffer[sizeof(T)];
    qToLittleEndian<T>(value, buffer);
    bytes.append(buffer, sizeof(T));
}

// A short write counts as a failure too, so a test stops with an exception instead of going on
// with a partial file. Truncate removes the tail of a longer file that was there before.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

void AppendU8(QByteArray& ABytes, uint8_t AValue) {
    ABytes.append(static_cast<char>(AValue));
}
void AppendU16(QByteArray& ABytes, uint16_t AValue) {
    appendLittleEndian(ABytes, AValue);
}
void AppendU32(QByteArray& ABytes, uint32_t AValue) {
    appendLittleEndian(ABytes, AValue);
}
void AppendI32(QByteArray& ABytes, int32_t AValue) {
    appendLittleEndian(ABytes, AValue);
}
void AppendU64(QByteArray& ABytes, uint64_t AValue) {
    appendLittleEndian(ABytes, AValue);
}

// A text of ALength bytes or more fills the field and leaves no NUL at its end; "land 0" in a
// field of 20 is followed by 14 NUL bytes.
void AppendFixed(QByteArray& ABytes, const QByteArray& AText, int ALength) {
    const qsizetype kept = std::min<qsizetype>(AText.size(), ALength);
    ABytes.append(AText.constData(), kept);
    ABytes.append(ALength - kept, '\0');
}

// Each byte follows from the one before, modulo 256, so equal arguments give equal bytes. From the
// default seed the sequence starts 0x5A, 0x0D, 0xEC: 90 * 37 + 11 = 3341, which leaves 13.
QByteArray PatternBytes(int ACount, uint8_t ASeed) {
    QByteArray bytes(ACount, '\0');
    uint8_t value = ASeed;
    for (int i = 0; i < ACount; ++i) {
        bytes[i] = static_cast<char>(value);
        value = static_cast<uint8_t>(value * 37 + 11);
    }
    return bytes;
}

// A negative size is treated as 0 and gives an empty array.
QByteArray Truncated(const QByteArray& ABytes, qsizetype ASize) {
    return ABytes.left(std::max<qsizetype>(ASize, 0));
}

// ---- index files -------------------------------------------------------------------------------

QByteArray IndexBytes(const std::vector<IndexEntry>& AEntries) {
    QByteArray bytes;
    for (const IndexEntry& entry : AEntries) {
        AppendI32(bytes, entry.Offset);
        AppendI32(bytes, entry.Size);
        AppendI32(bytes, entry.Extra);
    }
    return bytes;
}

// ---- block statics -----------------------------------------------------------------------------

void AppendBlockStatic(QByteArray& ABytes, const BlockStatic& AStatic) {
    AppendU16(ABytes, AStatic.Tile);
    AppendU8(ABytes, AStatic.OffsetX);
    AppendU8(ABytes, AStatic.OffsetY);
    // The cast keeps the bit pattern of the signed altitude, so -1 is stored as 0xFF.
    AppendU8(ABytes, uint8_t(AStatic.Z));
    AppendU16(ABytes, AStatic.Hue);
}

QByteArray BlockStaticBytes(const std::vector<BlockStatic>& AStatics) {
    QByteArray bytes;
    for (const BlockStatic& item : AStatics)
        AppendBlockStatic(bytes, item);
    return bytes;
}

int IndexedFiles::Add(const QByteArray& ARecord, int32_t AExtra) {
    // The offset is the data size before the append, which is where the record will begin, so the
    // entry has to be made first. After a record of 10 bytes, one of 6 bytes gets offset 10 and
    // size 6.
    FEntries.push_back({static_cast<int32_t>(FData.size()), static_cast<int32_t>(ARecord.size()), AExtra});
    FData.append(ARecord);
    return static_cast<int>(FEntries.size()) - 1;
}

// Takes up an id without touching the data file, so the offset of the next added record does not
// move.
int IndexedFiles::AddAbsent(int32_t AOffset, int32_t ASize, int32_t AExtra) {
    return AddRaw({AOffset, ASize, AExtra});
}

int IndexedFiles::AddRaw(const IndexEntry& AEntry) {
    FEntries.push_back(AEntry);
    return static_cast<int>(FEntries.size()) - 1;
}

// ---- tiledata.mul ------------------------------------------------------------------------------

QByteArray LandTileBytes(const LandTileRecord& ARecord) {
    QByteArray bytes;
    // The fields add up to 8 + 2 + 20 = 30 bytes, which has to stay equal to kLandRecordSize
    // because TiledataFile::Bytes replaces exactly that many.
    AppendU64(bytes, ARecord.Flags);
    AppendU16(bytes, ARecord.TextureID);
    AppendFixed(bytes, ARecord.Name, 20);
    return bytes;
}

QByteArray StaticTileBytes(const StaticTileRecord& ARecord) {
    QByteArray bytes;
    // The flags take 8 bytes, the fields from Kept8 to Height 13 and the name 20, together the 41
    // of kStaticRecordSize. A change in one field's width would shift all that follow it.
    AppendU64(bytes, ARecord.Flags);
    AppendU8(bytes, ARecord.Kept8);
    AppendU8(bytes, ARecord.LightID);
    AppendU16(bytes, ARecord.Kept10);
    AppendU8(bytes, ARecord.Kept12);
    AppendU8(bytes, ARecord.Kept13);
    AppendU16(bytes, ARecord.Kept14);
    AppendU8(bytes, ARecord.Kept16);
    AppendU8(bytes, ARecord.Kept17);
    AppendU16(bytes, ARecord.Kept18);
    AppendU8(bytes, ARecord.Height);
    AppendFixed(bytes, ARecord.Name, 20);
    return bytes;
}

// Records are only queued here. Setting the same id twice keeps both, and the later one wins
// because Bytes writes them in order.
void TiledataFile::SetLand(int AId, const LandTileRecord& ARecord) {
    if (AId < 0 || AId >= kLandTileCount)
        throw std::out_of_range("terrain id out of range");
    FLand.emplace_back(AId, ARecord);
}

void TiledataFile::SetStatic(int ANumber, const StaticTileRecord& ARecord) {
    // Integer division rounds towards zero, so -1 / 32 would pass as group 0; negative numbers are
    // therefore refused before the group is computed.
    if (ANumber < 0)
        throw std::out_of_range("static number out of range");
    // Static 40 needs 40 / 32 + 1 = 2 groups. The maximum keeps a larger count that was already
    // set.
    FStaticGroups = std::max(FStaticGroups, ANumber / kTileGroupLength + 1);
    FStatics.emplace_back(ANumber, ARecord);
}

// The 4 skips the header of the record's own group. Terrain 33 is the second record of the second
// group: 964 + 4 + 30 = 998.
int64_t TiledataFile::LandOffset(int AId) {
    return int64_t(AId / kTileGroupLength) * kLandGroupSize + 4 +
           int64_t(AId % kTileGroupLength) * kLandRecordSize;
}

// Statics start after the whole terrain part of 512 * 964 = 493568 bytes, so static 33 lies at
// 493568 + 1316 + 4 + 41 = 494929.
int64_t TiledataFile::StaticOffset(int ANumber) {
    return kLandPartSize + int64_t(ANumber / kTileGroupLength) * kStaticGroupSize + 4 +
           int64_t(ANumber % kTileGroupLength) * kStaticRecordSize;
}

QByteArray TiledataFile::Bytes() const {
    // The full size is allocated once and filled with zeros, so records that were never set come
    // out with zero fields and an empty name, and the writes below only overwrite.
    const qsizetype size = kLandPartSize + qsizetype(FStaticGroups) * kStaticGroupSize + FTrailing;
    QByteArray bytes(size, '\0');
    auto putHeader = [&](int64_t at, uint32_t value) { qToLittleEndian<uint32_t>(value, bytes.data() + at); };
    // The low bits hold the group number and the top byte tells the parts apart: terrain group 3
    // gets 0xA5000003, static group 3 gets 0x5A000003.
    for (int g = 0; g < kLandTileCount / kTileGroupLength; ++g)
        putHeader(int64_t(g) * kLandGroupSize, 0xA5000000u | uint32_t(g));
    for (int g = 0; g < FStaticGroups; ++g)
        putHeader(kLandPartSize + int64_t(g) * kStaticGroupSize, 0x5A000000u | uint32_t(g));
    // Old and new lengths are equal in these replacements, so nothing behind them moves and the
    // computed offsets stay valid.
    for (const auto& [id, record] : FLand)
        bytes.replace(LandOffset(id), kLandRecordSize, LandTileBytes(record));
    for (const auto& [number, record] : FStatics)
        bytes.replace(StaticOffset(number), kStaticRecordSize, StaticTileBytes(record));
    if (FTrailing > 0)
        bytes.replace(size - FTrailing, FTrailing, PatternBytes(FTrailing));
    return bytes;
}

// ---- hues.mul ----------------------------------------------------------------------------------

QByteArray HueBytes(const HueRecord& ARecord) {
    QByteArray bytes;
    // 32 colours of 2 bytes, two table words and the name make 64 + 4 + 20 = 88 bytes, the
    // kHueSize on which HueOffset relies.
    for (uint16_t color : ARecord.Colors)
        AppendU16(bytes, color);
    AppendU16(bytes, ARecord.TableStart);
    AppendU16(bytes, ARecord.TableEnd);
    AppendFixed(bytes, ARecord.Name, 20);
    return bytes;
}

HuesFile HuesFile::Numbered(int AGroups) {
    HuesFile file;
    for (int i = 0; i < AGroups * 8; ++i) {
        // The reference is used only within this pass, because the next call of Hue can grow the
        // vector and move its elements.
        HueRecord& hue = file.Hue(i);
        hue.Colors[0] = static_cast<uint16_t>(i);
        hue.Colors[31] = static_cast<uint16_t>(0x7FFF - i);
        // Start and end differ in each hue, so a reader that swaps the two fields gives a visible
        // difference.
        hue.TableStart = static_cast<uint16_t>(i);
        hue.TableEnd = static_cast<uint16_t>(i + 1);
        hue.Name = QByteArray("hue ") + QByteArray::number(i);
    }
    for (int g = 0; g < AGroups; ++g)
        file.SetGroupHeader(g, 0x4800u + uint32_t(g));
    return file;
}

// The returned reference is valid until a call with a higher index grows the file.
HueRecord& HuesFile::Hue(int AIndex) {
    if (AIndex < 0)
        throw std::out_of_range("hue index out of range");
    // Each round adds eight hues and one header, which keeps FHues eight times as long as
    // FHeaders, as Bytes needs. In an empty file, index 17 takes three rounds and leaves 24 hues.
    while (FHues.size() <= size_t(AIndex)) {
        FHues.resize(FHues.size() + 8);
        FHeaders.push_back(0);
    }
    return FHues[size_t(AIndex)];
}

void HuesFile::SetGroupHeader(int AGroup, uint32_t AHeader) {
    // Called for its growth alone: it makes sure that the header of AGroup exists before it is
    // assigned, and it throws for a negative group.
    Hue(AGroup * 8);
    FHeaders[size_t(AGroup)] = AHeader;
}

// Hue 9 is the second hue of the second group: 708 + 4 + 88 = 800.
int64_t HuesFile::HueOffset(int AIndex) {
    return int64_t(AIndex / 8) * kHueGroupSize + 4 + int64_t(AIndex % 8) * kHueSize;
}

QByteArray HuesFile::Bytes() const {
    QByteArray bytes;
    // The headers decide the number of groups, and each one is followed by its own eight hues.
    for (size_t g = 0; g < FHeaders.size(); ++g) {
        AppendU32(bytes, FHeaders[g]);
        for (size_t k = 0; k < 8; ++k)
            bytes.append(HueBytes(FHues[g * 8 + k]));
    }
    bytes.append(PatternBytes(FTrailing));
    return bytes;
}

// ---- art.mul -----------------------------------------------------------------------------------

LandArtRow LandArtRowOf(int AY) {
    // The widest row comes twice: row 21 gives {0, 44} and row 22, with k = 0, gives {0, 44}
    // again. Row 0 gives {21, 2} and row 43 gives {21, 2}, so the two halves mirror each other and
    // hold 506 pixels each.
    if (AY < 22)
        return {21 - AY, 2 * (AY + 1)};
    const int k = AY - 22;
    return {k, 2 * (22 - k)};
}

QByteArray LandArtBytes(const ArtPixels& APixels) {
    QByteArray bytes;
    for (int y = 0; y < kLandArtSide; ++y) {
        const LandArtRow row = LandArtRowOf(y);
        // Only the columns inside the diamond are written; their start is not stored, so a reader
        // has to derive it from the row number.
        for (int x = row.First; x < row.First + row.Count; ++x)
            AppendU16(bytes, static_cast<uint16_t>(std::max(APixels(x, y), 0)));
    }
    return bytes;
}

void AppendArtRun(QByteArray& ABytes, uint16_t AXOffset, uint16_t ARunLength,
                  const std::vector<uint16_t>& AColors) {
    AppendU16(ABytes, AXOffset);
    AppendU16(ABytes, ARunLength);
    for (uint16_t color : AColors)
        AppendU16(ABytes, color);
}

QByteArray StaticArtRaw(uint32_t AHeader, int16_t AWidth, int16_t AHeight,
                        const std::vector<uint16_t>& ATable, const QByteArray& ARowData) {
    QByteArray bytes;
    AppendU32(bytes, AHeader);
    // The casts keep the bits of negative sizes, so a test can write a width of -1 as 0xFFFF.
    AppendU16(bytes, static_cast<uint16_t>(AWidth));
    AppendU16(bytes, static_cast<uint16_t>(AHeight));
    for (uint16_t word : ATable)
        AppendU16(bytes, word);
    bytes.append(ARowData);
    return bytes;
}

QByteArray StaticArtBytes(uint32_t AHeader, int16_t AWidth, int16_t AHeight,
                          const std::vector<ArtRow>& ARows) {
    std::vector<uint16_t> table;
    QByteArray rows;
    for (const ArtRow& row : ARows) {
        // Table words count 16-bit units from the start of the row data, hence the division by 2.
        // A first row with one run of three colours takes 2 + 3 words plus 2 for its end, so the
        // second row's word is 7. The cast wraps once the row data passes 65535 words.
        table.push_back(static_cast<uint16_t>(rows.size() / 2));
        for (const ArtRun& run : row)
            AppendArtRun(rows, run.XOffset, static_cast<uint16_t>(run.Colors.size()), run.Colors);
        // The end mark is written for a row without runs too, so such a row takes 4 bytes and has
        // its own table word.
        AppendArtRun(rows, 0, 0, {});
    }
    // The table needs a word for each row of AHeight even when fewer rows are given. A negative
    // height counts as 0 and adds none.
    while (table.size() < size_t(std::max<int16_t>(AHeight, 0)))
        table.push_back(static_cast<uint16_t>(rows.size() / 2));
    return StaticArtRaw(AHeader, AWidth, AHeight, table, rows);
}

// Calls APixels more than once for a covered pixel, so the function has to return the same value
// for the same coordinates.
QByteArray StaticArtFromPicture(uint32_t AHeader, int AWidth, int AHeight, const ArtPixels& APixels) {
    std::vector<ArtRow> rows;
    for (int y = 0; y < AHeight; ++y) {
        ArtRow row;
        int end = 0; // end of the previous run
        // The loop has no step of its own: an uncovered pixel advances x by one, and a run
        // advances it past its last pixel.
        for (int x = 0; x < AWidth;) {
            if (APixels(x, y) < 0) {
                ++x;
                continue;
            }
            ArtRun run;
            // With pixels 2, 3 and 6 covered, the first run has offset 2 and ends at 4, and the
            // second has offset 6 - 4 = 2.
            run.XOffset = static_cast<uint16_t>(x - end);
            for (; x < AWidth && APixels(x, y) >= 0; ++x)
                run.Colors.push_back(static_cast<uint16_t>(APixels(x, y)));
            end = x;
            row.push_back(std::move(run));
        }
        // A row without covered pixels is added as an empty row, so the row numbers still match
        // the picture.
        rows.push_back(std::move(row));
    }
    return StaticArtBytes(AHeader, static_cast<int16_t>(AWidth), static_cast<int16_t>(AHeight), rows);
}

// ---- texmaps.mul -------------------------------------------------------------------------------

QByteArray TextureBytes(int ASide, const std::function<uint16_t(int AX, int AY)>& AColorAt) {
    QByteArray bytes;
    // x runs fastest, so the colours are stored row by row; a side of 64 gives 64 * 64 * 2 = 8192
    // bytes.
    for (int y = 0; y < ASide; ++y)
        for (int x = 0; x < ASide; ++x)
            AppendU16(bytes, AColorAt(x, y));
    return bytes;
}

// ---- animdata.mul ------------------------------------------------------------------------------

QByteArray AnimRecordBytes(const AnimRecord& ARecord) {
    QByteArray bytes;
    // The signed frame values keep their bits, so -1 becomes 0xFF. With the four bytes after them
    // the 64 values make the 68 of kAnimRecordSize.
    for (int8_t frame : ARecord.FrameData)
        AppendU8(bytes, static_cast<uint8_t>(frame));
    AppendU8(bytes, ARecord.Reserved);
    AppendU8(bytes, ARecord.FrameCount);
    AppendU8(bytes, ARecord.FrameInterval);
    AppendU8(bytes, ARecord.StartInterval);
    return bytes;
}

// As with HuesFile::Hue, growing the file can make references from earlier calls invalid.
AnimRecord& AnimdataFile::Record(int ANumber) {
    if (ANumber < 0)
        throw std::out_of_range("static number out of range");
    // The size is rounded up to whole groups: record 9 in a file of 8 makes it (9 / 8 + 1) * 8 =
    // 16 records long.
    if (FRecords.size() <= size_t(ANumber))
        FRecords.resize((size_t(ANumber) / 8 + 1) * 8);
    return FRecords[size_t(ANumber)];
}

// Record 9 lies at 548 + 4 + 68 = 620: one whole group, the header of its own group and one
// record.
int64_t AnimdataFile::RecordOffset(int ANumber) {
    return int64_t(ANumber / 8) * kAnimGroupSize + 4 + int64_t(ANumber % 8) * kAnimRecordSize;
}

QByteArray AnimdataFile::Bytes() const {
    QByteArray bytes;
    for (size_t i = 0; i < FRecords.size(); ++i) {
        // A header precedes every eighth record and carries the group number, so record 8 is
        // preceded by 0xA1000001.
        if (i % 8 == 0)
            AppendU32(bytes, 0xA1000000u | uint32_t(i / 8));
        bytes.append(AnimRecordBytes(FRecords[i]));
    }
    bytes.append(PatternBytes(FTrailing));
    return bytes;
}

// ---- light.mul ---------------------------------------------------------------------------------

int32_t LightExtra(uint16_t AWidth, uint16_t AHeight) {
    // The width is made unsigned before the shift, so widths from 0x8000 up can reach the top bit
    // without signed overflow. A shape of 32 by 16 gives 0x00200010.
    return static_cast<int32_t>((uint32_t(AWidth) << 16) | AHeight);
}

QByteArray LightBytes(int AWidth, int AHeight, const std::function<uint8_t(int AX, int AY)>& AValueAt) {
    QByteArray bytes;
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            AppendU8(bytes, AValueAt(x, y));
    return bytes;
}

// ---- a consistent sample of all nine files -----------------------------------------------------

uint16_t SampleLandColor(int AId, int AX, int AY) {
    // Three fields of 5 bits leave bit 15 clear, so the colour is never negative as an ArtPixels
    // value. Terrain 1 at (21, 0) gives 28 << 10, 0 and 22, which is 0x7016.
    return static_cast<uint16_t>((((AId * 7 + AX) & 31) << 10) | ((AY & 31) << 5) | ((AX + AY + AId) & 31));
}

int SampleStaticWidth(int ANumber) {
    return 10 + 4 * ANumber;
}
int SampleStaticHeight(int ANumber) {
    return 20 + 2 * ANumber;
}

ArtPixels SampleStaticPicture(int ANumber) {
    // The number is captured by value because the returned function is used after this call has
    // ended.
    return [ANumber](int AX, int AY) -> int32_t {
        // The holes split rows into several runs, and the left margin grows with the number. In
        // row 0 of static 0, pixels 0 and 5 are open, so the runs cover 1 to 4 and 6 to 9 and both
        // have offset 1.
        if ((AX + AY + ANumber) % 5 == 0 || AX < ANumber)
            return -1;
        return ((AX & 31) << 10) | ((AY & 31) << 5) | (ANumber & 31);
    };
}

uint16_t SampleTextureColor(int AId, int AX, int AY) {
    return static_cast<uint16_t>((((AX + AId) & 31) << 10) | ((AY & 31) << 5) | ((AX ^ AY) & 31));
}

uint8_t SampleLightValue(int AId, int AX, int AY) {
    // The mask keeps the values within 0 to 63.
    return static_cast<uint8_t>((AX * 5 + AY * 3 + AId) & 63);
}

std::vector<std::pair<QString, QByteArray>> SampleDataFiles() {
    IndexedFiles art;
    // The whole terrain range is filled before the first static is added, because ids are handed
    // out in order; this puts static s at kFirstStaticArtId + s.
    for (int id = 0; id < kFirstStaticArtId; ++id) {
        if (id < Sample::kLandArtCount)
            art.Add(LandArtBytes([id](int x, int y) { return SampleLandColor(id, x, y); }));
        else
            art.AddAbsent();
    }
    for (int s = 0; s < Sample::kStaticArtEntries; ++s) {
        if (s < Sample::kStaticArtCount)
            art.Add(StaticArtFromPicture(0x1000u + uint32_t(s), SampleStaticWidth(s), SampleStaticHeight(s),
                                         SampleStaticPicture(s)));
        else
            art.AddAbsent();
    }

    TiledataFile tiledata(Sample::kStaticTiledataCount / kTileGroupLength);
    for (int id = 0; id < Sample::kLandArtCount; ++id)
        tiledata.SetLand(id, {0, static_cast<uint16_t>(id), "land " + QByteArray::number(id)});
    // Indexed by static number, so it needs an entry for each of the kStaticArtCount statics;
    // static 0 is the one without a flag.
    const uint64_t staticFlags[] = {0, uint64_t(1) << 18, uint64_t(1) << 24, uint64_t(1) << 23};
    for (int s = 0; s < Sample::kStaticArtCount; ++s) {
        StaticTileRecord record;
        record.Flags = staticFlags[s];
        record.LightID = s == 3 ? 1 : 0;
        record.Height = static_cast<uint8_t>(s + 1);
        record.Name = "static " + QByteArray::number(s);
        tiledata.SetStatic(s, record);
    }

    AnimdataFile animdata(Sample::kAnimCount / 8);
    // The file already holds 48 records, so this call does not grow it.
    AnimRecord& animated = animdata.Record(2);
    animated.FrameData[0] = 0;
    animated.FrameData[1] = 1;
    animated.FrameData[2] = -1;
    // The count matches the three frames set above; the other 61 stay 0.
    animated.FrameCount = 3;
    animated.FrameInterval = 2;
    animated.StartInterval = 1;

    IndexedFiles textures;
    // The textures take ids 0, 1 and 2 in the order of these calls. The first fills 8192 bytes,
    // which is the offset of the second.
    textures.Add(TextureBytes(64, [](int x, int y) { return SampleTextureColor(0, x, y); }), 0);
    textures.Add(TextureBytes(128, [](int x, int y) { return SampleTextureColor(1, x, y); }), 1);
    textures.AddAbsent();

    IndexedFiles lights;
    lights.Add(LightBytes(32, 16, [](int x, int y) { return SampleLightValue(0, x, y); }),
               LightExtra(32, 16));
    lights.Add(LightBytes(8, 8, [](int x, int y) { return SampleLightValue(1, x, y); }), LightExtra(8, 8));

    return DataFiles(art, HuesFile::Numbered(Sample::kHueGroups).Bytes(), tiledata.Bytes(), animdata.Bytes(),
                     textures, lights);
}

std::vector<std::pair<QString, QByteArray>>
DataFiles(const IndexedFiles& AArt, const QByteArray& AHues, const QByteArray& ATiledata,
          const QByteArray& AAnimdata, const IndexedFiles& ATextures, const IndexedFiles& ALights) {
    // Each data file and its index come from the same IndexedFiles object, so the offsets fit the
    // data beside them.
    return {{kArtFile, AArt.Data()},
            {kArtIndexFile, AArt.Index()},
            {kHuesFile, AHues},
            {kTiledataFile, ATiledata},
            {kAnimdataFile, AAnimdata},
            {kTexmapsFile, ATextures.Data()},
            {kTexIndexFile, ATextures.Index()},
            {kLightFile, ALights.Data()},
            {kLightIndexFile, ALights.Index()}};
}

// ---- a data folder on disk ---------------------------------------------------------------------

DataFolder::DataFolder() {
    if (!FDir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

void DataFolder::PutDefaults() {
    Put(kTiledataFile, TiledataFile(1).Bytes());
    Put(kHuesFile, HuesFile::Numbered(1).Bytes());
    // One animation group of zeros, 4 + 8 * 68 = 548 bytes; its header is zero as well, unlike
    // those that AnimdataFile writes.
    Put(kAnimdataFile, QByteArray(548, '\0'));
    for (const char* name :
         {kArtFile, kArtIndexFile, kTexmapsFile, kTexIndexFile, kLightFile, kLightIndexFile})
        Put(name, QByteArray());
}

void DataFolder::PutSample() {
    for (const auto& [name, bytes] : SampleDataFiles())
        Put(name, bytes);
}

void DataFolder::Put(const QString& AName, const QByteArray& ABytes) {
    writeFile(FilePath(AName), ABytes);
}

// The result of the removal is ignored, so dropping a file that is not there is no error, while
// Truncate and Rename throw when they fail.
void DataFolder::Drop(const QString& AName) {
    QFile::remove(FilePath(AName));
}

// QFile::resize sets the exact size, so an ASize above the current one lengthens the file.
void DataFolder::Truncate(const QString& AName, qint64 ASize) {
    if (!QFile::resize(FilePath(AName), ASize))
        throw std::runtime_error("cannot truncate " + AName.toStdString());
}

// QFile::rename does not overwrite, so an existing file named ATo makes this throw.
void DataFolder::Rename(const QString& AFrom, const QString& ATo) {
    if (!QFile::rename(FilePath(AFrom), FilePath(ATo)))
        throw std::runtime_error("cannot rename " + AFrom.toStdString());
}

} // namespace SyntheticGameData

// ---- a data folder of named tiles for the tile lists -------------------------------------------

namespace SyntheticGameData {

std::vector<std::pair<QString, QByteArray>> TileListDataFiles(const std::vector<ListedTile>& ATiles,
                                                              int AStaticCount) {
    // One slot for each art id, null where no tile is listed. Ids outside the range are skipped,
    // and of two tiles with the same id the later one stays. The pointers refer to elements of
    // ATiles and are used only during this call.
    std::vector<const ListedTile*> byId(size_t(kFirstStaticArtId + AStaticCount), nullptr);
    for (const ListedTile& tile : ATiles)
        if (tile.ListID >= 0 && size_t(tile.ListID) < byId.size())
            byId[size_t(tile.ListID)] = &tile;

    IndexedFiles art;
    TiledataFile tiledata(AStaticCount / kTileGroupLength);
    for (int id = 0; id < int(byId.size()); ++id) {
        const ListedTile* tile = byId[size_t(id)];
        // Each id gets an art entry, present or absent, because a skipped one would shift the ids
        // of all later tiles. The static pictures repeat after four numbers and are all 10 by 12.
        if (!tile || !tile->HasArt)
            art.AddAbsent();
        else if (id < kFirstStaticArtId)
            art.Add(LandArtBytes([id](int x, int y) { return SampleLandColor(id, x, y); }));
        else
            art.Add(StaticArtFromPicture(0, 10, 12, SampleStaticPicture((id - kFirstStaticArtId) % 4)));
        // An unlisted tile leaves its tile data zeroed, which makes it nameless. The check comes
        // after the art so that its entry is already in place.
        if (!tile)
            continue;
        if (id < kFirstStaticArtId) {
            tiledata.SetLand(id, {tile->Flags, tile->TextureID, tile->Name});
        } else {
            StaticTileRecord record;
            record.Flags = tile->Flags;
            record.Name = tile->Name;
            tiledata.SetStatic(id - kFirstStaticArtId, record);
        }
    }

    std::vector<std::pair<QString, QByteArray>> files = SampleDataFiles();
    // The pairs are taken by reference, so the assignments change the list that is returned. The
    // animation groups are rounded up: 32 statics give (32 + 7) / 8 = 4 groups of eight records.
    for (auto& [name, bytes] : files) {
        if (name == kArtFile)
            bytes = art.Data();
        else if (name == kArtIndexFile)
            bytes = art.Index();
        else if (name == kTiledataFile)
            bytes = tiledata.Bytes();
        else if (name == kAnimdataFile)
            bytes = AnimdataFile((AStaticCount + 7) / 8).Bytes();
    }
    return files;
}

} // namespace SyntheticGameData
