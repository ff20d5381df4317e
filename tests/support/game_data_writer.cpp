#include "support/game_data_writer.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <stdexcept>

namespace SyntheticGameData {

namespace {

template <typename T> void appendLittleEndian(QByteArray& bytes, T value) {
    char buffer[sizeof(T)];
    qToLittleEndian<T>(value, buffer);
    bytes.append(buffer, sizeof(T));
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

void AppendU8(QByteArray& ABytes, uint8_t AValue) { ABytes.append(static_cast<char>(AValue)); }
void AppendU16(QByteArray& ABytes, uint16_t AValue) { appendLittleEndian(ABytes, AValue); }
void AppendU32(QByteArray& ABytes, uint32_t AValue) { appendLittleEndian(ABytes, AValue); }
void AppendI32(QByteArray& ABytes, int32_t AValue) { appendLittleEndian(ABytes, AValue); }
void AppendU64(QByteArray& ABytes, uint64_t AValue) { appendLittleEndian(ABytes, AValue); }

void AppendFixed(QByteArray& ABytes, const QByteArray& AText, int ALength) {
    const qsizetype kept = std::min<qsizetype>(AText.size(), ALength);
    ABytes.append(AText.constData(), kept);
    ABytes.append(ALength - kept, '\0');
}

QByteArray PatternBytes(int ACount, uint8_t ASeed) {
    QByteArray bytes(ACount, '\0');
    uint8_t value = ASeed;
    for (int i = 0; i < ACount; ++i) {
        bytes[i] = static_cast<char>(value);
        value = static_cast<uint8_t>(value * 37 + 11);
    }
    return bytes;
}

QByteArray Truncated(const QByteArray& ABytes, qsizetype ASize) { return ABytes.left(std::max<qsizetype>(ASize, 0)); }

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

int IndexedFiles::Add(const QByteArray& ARecord, int32_t AExtra) {
    FEntries.push_back({static_cast<int32_t>(FData.size()), static_cast<int32_t>(ARecord.size()), AExtra});
    FData.append(ARecord);
    return static_cast<int>(FEntries.size()) - 1;
}

int IndexedFiles::AddAbsent(int32_t AOffset, int32_t ASize, int32_t AExtra) { return AddRaw({AOffset, ASize, AExtra}); }

int IndexedFiles::AddRaw(const IndexEntry& AEntry) {
    FEntries.push_back(AEntry);
    return static_cast<int>(FEntries.size()) - 1;
}

// ---- tiledata.mul ------------------------------------------------------------------------------

QByteArray LandTileBytes(const LandTileRecord& ARecord) {
    QByteArray bytes;
    AppendU64(bytes, ARecord.Flags);
    AppendU16(bytes, ARecord.TextureID);
    AppendFixed(bytes, ARecord.Name, 20);
    return bytes;
}

QByteArray StaticTileBytes(const StaticTileRecord& ARecord) {
    QByteArray bytes;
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

void TiledataFile::SetLand(int AId, const LandTileRecord& ARecord) {
    if (AId < 0 || AId >= kLandTileCount)
        throw std::out_of_range("terrain id out of range");
    FLand.emplace_back(AId, ARecord);
}

void TiledataFile::SetStatic(int ANumber, const StaticTileRecord& ARecord) {
    if (ANumber < 0)
        throw std::out_of_range("static number out of range");
    FStaticGroups = std::max(FStaticGroups, ANumber / kTileGroupLength + 1);
    FStatics.emplace_back(ANumber, ARecord);
}

int64_t TiledataFile::LandOffset(int AId) {
    return int64_t(AId / kTileGroupLength) * kLandGroupSize + 4 + int64_t(AId % kTileGroupLength) * kLandRecordSize;
}

int64_t TiledataFile::StaticOffset(int ANumber) {
    return kLandPartSize + int64_t(ANumber / kTileGroupLength) * kStaticGroupSize + 4 +
           int64_t(ANumber % kTileGroupLength) * kStaticRecordSize;
}

QByteArray TiledataFile::Bytes() const {
    const qsizetype size = kLandPartSize + qsizetype(FStaticGroups) * kStaticGroupSize + FTrailing;
    QByteArray bytes(size, '\0');
    auto putHeader = [&](int64_t at, uint32_t value) { qToLittleEndian<uint32_t>(value, bytes.data() + at); };
    for (int g = 0; g < kLandTileCount / kTileGroupLength; ++g)
        putHeader(int64_t(g) * kLandGroupSize, 0xA5000000u | uint32_t(g));
    for (int g = 0; g < FStaticGroups; ++g)
        putHeader(kLandPartSize + int64_t(g) * kStaticGroupSize, 0x5A000000u | uint32_t(g));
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
        HueRecord& hue = file.Hue(i);
        hue.Colors[0] = static_cast<uint16_t>(i);
        hue.Colors[31] = static_cast<uint16_t>(0x7FFF - i);
        hue.TableStart = static_cast<uint16_t>(i);
        hue.TableEnd = static_cast<uint16_t>(i + 1);
        hue.Name = QByteArray("hue ") + QByteArray::number(i);
    }
    for (int g = 0; g < AGroups; ++g)
        file.SetGroupHeader(g, 0x4800u + uint32_t(g));
    return file;
}

HueRecord& HuesFile::Hue(int AIndex) {
    if (AIndex < 0)
        throw std::out_of_range("hue index out of range");
    while (FHues.size() <= size_t(AIndex)) {
        FHues.resize(FHues.size() + 8);
        FHeaders.push_back(0);
    }
    return FHues[size_t(AIndex)];
}

void HuesFile::SetGroupHeader(int AGroup, uint32_t AHeader) {
    Hue(AGroup * 8);
    FHeaders[size_t(AGroup)] = AHeader;
}

int64_t HuesFile::HueOffset(int AIndex) {
    return int64_t(AIndex / 8) * kHueGroupSize + 4 + int64_t(AIndex % 8) * kHueSize;
}

QByteArray HuesFile::Bytes() const {
    QByteArray bytes;
    for (size_t g = 0; g < FHeaders.size(); ++g) {
        AppendU32(bytes, FHeaders[g]);
        for (size_t k = 0; k < 8; ++k)
            bytes.append(HueBytes(FHues[g * 8 + k]));
    }
    bytes.append(PatternBytes(FTrailing));
    return bytes;
}

// ---- a data folder on disk ---------------------------------------------------------------------

DataFolder::DataFolder() {
    if (!FDir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
}

void DataFolder::PutDefaults() {
    Put(kTiledataFile, TiledataFile(1).Bytes());
    Put(kHuesFile, HuesFile::Numbered(1).Bytes());
    Put(kAnimdataFile, QByteArray(548, '\0'));
    for (const char* name : {kArtFile, kArtIndexFile, kTexmapsFile, kTexIndexFile, kLightFile, kLightIndexFile})
        Put(name, QByteArray());
}

void DataFolder::Put(const QString& AName, const QByteArray& ABytes) { writeFile(FilePath(AName), ABytes); }

void DataFolder::Drop(const QString& AName) { QFile::remove(FilePath(AName)); }

void DataFolder::Truncate(const QString& AName, qint64 ASize) {
    if (!QFile::resize(FilePath(AName), ASize))
        throw std::runtime_error("cannot truncate " + AName.toStdString());
}

void DataFolder::Rename(const QString& AFrom, const QString& ATo) {
    if (!QFile::rename(FilePath(AFrom), FilePath(ATo)))
        throw std::runtime_error("cannot rename " + AFrom.toStdString());
}

} // namespace SyntheticGameData
