#include "gamedata/resource_manager.h"

#include "gamedata/data_file_error.h"

#include <QCoreApplication>
#include <QtEndian>
#include <algorithm>

std::unique_ptr<TResourceManager> ResourceManager;

namespace {

constexpr int64_t kCopyChunk = 64 * 1024;

// Reads exactly sizeof(uint32_t) bytes at APosition; false when the file does not hold them.
bool ReadUInt32At(QFile& AFile, int64_t APosition, uint32_t& AValue) {
    uchar bytes[4];
    if (!AFile.seek(APosition) || AFile.read(reinterpret_cast<char*>(bytes), 4) != 4)
        return false;
    AValue = qFromLittleEndian<uint32_t>(bytes);
    return true;
}

} // namespace

TResourceManager::TResourceManager(const QString& AFileName)
    : FileStream(std::make_unique<QFile>(AFileName)) {
    // Unbuffered, so every read goes to the file at its position and a file cut short by another
    // program is seen as it is now.
    if (!FileStream->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw EDataFileError(
            AFileName, EDataFileError::kNoOffset,
            QStringLiteral("cannot open the resource file: %1").arg(FileStream->errorString()));

    uint32_t rawCount = 0;
    if (!ReadUInt32At(*FileStream, 0, rawCount))
        throw EDataFileError(AFileName, 0, QStringLiteral("the resource count is missing"));
    Count = static_cast<int32_t>(rawCount);
    // Checked before the table is allocated, so a hostile count cannot ask for gigabytes.
    const int64_t fileSize = FileStream->size();
    const int64_t capacity = std::max<int64_t>(fileSize - 4, 0) / 4;
    if (Count < 0)
        throw EDataFileError(AFileName, 0, QStringLiteral("the resource count %1 is negative").arg(Count));
    if (Count > capacity)
        throw EDataFileError(AFileName, 0,
                             QStringLiteral("the resource count %1 is larger than the file can hold (%2)")
                                 .arg(Count)
                                 .arg(capacity));

    QByteArray table(qsizetype(Count) * 4, Qt::Uninitialized);
    if (!FileStream->seek(4) || FileStream->read(table.data(), table.size()) != table.size())
        throw EDataFileError(
            AFileName, 4,
            QStringLiteral("cannot read the resource table: %1").arg(FileStream->errorString()));
    Offsets.resize(size_t(Count));
    for (int32_t i = 0; i < Count; ++i)
        Offsets[size_t(i)] = qFromLittleEndian<uint32_t>(table.constData() + qsizetype(i) * 4);
    CurrentResource = -1;
}

TResourceManager::~TResourceManager() = default;

TEnhancedMemoryStream& TResourceManager::GetResource(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= Count) {
        // Nothing valid is held afterwards, so the next valid request reads again.
        ResourceStream = std::make_unique<TEnhancedMemoryStream>();
        CurrentResource = -1;
    } else if (AIndex != CurrentResource || !ResourceStream) {
        // Read completely before replacing, so a failed read keeps the previous resource intact.
        auto stream = ReadResource(Offsets[size_t(AIndex)]);
        ResourceStream = std::move(stream);
        CurrentResource = AIndex;
    }
    ResourceStream->SetPosition(0);
    return *ResourceStream;
}

std::unique_ptr<TEnhancedMemoryStream> TResourceManager::ReadResource(uint32_t AOffset) {
    auto stream = std::make_unique<TEnhancedMemoryStream>();
    uint32_t size = 0;
    if (!ReadUInt32At(*FileStream, AOffset, size))
        return stream;
    // The stored size is not trusted: copy in chunks until it is reached or the file ends, so
    // memory grows only with bytes that really exist.
    int64_t remaining = size;
    QByteArray chunk(qsizetype(std::min<int64_t>(remaining, kCopyChunk)), Qt::Uninitialized);
    while (remaining > 0) {
        const int64_t got = FileStream->read(chunk.data(), std::min<int64_t>(remaining, chunk.size()));
        if (got <= 0)
            break;
        stream->Write(chunk.constData(), int32_t(got));
        remaining -= got;
    }
    return stream;
}

void InitializeResourceManager(const QString& AFileName) {
    ResourceManager.reset();
    ResourceManager = std::make_unique<TResourceManager>(AFileName);
}

void FinalizeResourceManager() {
    ResourceManager.reset();
}

QString ResourceFilePathFor(const QString& AExecutablePath) {
    const qsizetype nameStart = AExecutablePath.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = AExecutablePath.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot >= nameStart ? AExecutablePath.left(dot) : AExecutablePath;
    return stem + QStringLiteral(".dat");
}

QString ProgramResourceFilePath() {
    return ResourceFilePathFor(QCoreApplication::applicationFilePath());
}
