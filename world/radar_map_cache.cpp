/*
 * Stores the radar colours on disk and tells whether the stored copy is the one a checksum
 * describes. Write and Checksum both go through toBytes, and ReadMatching hashes the raw file
 * bytes before decoding them, so the checksum does not depend on the byte order of the host.
 */
#include "world/radar_map_cache.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <stdexcept>
#include <utility>
#include <zlib.h>

namespace {

QByteArray toBytes(const std::vector<uint16_t>& AColors) {
    QByteArray bytes(qsizetype(AColors.size() * 2), Qt::Uninitialized);
    qToLittleEndian<uint16_t>(AColors.data(), qsizetype(AColors.size()), bytes.data());
    return bytes;
}

uint32_t crcOf(const QByteArray& ABytes) {
    // zlib takes at most 4 GiB per call; a radar map is far below that.
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(ABytes.constData()), uInt(ABytes.size())));
}

} // namespace

TRadarMapCache::TRadarMapCache(QString AFileName, size_t ABlockCount)
    : FFileName(std::move(AFileName)), FBlockCount(ABlockCount) {}

std::optional<std::vector<uint16_t>> TRadarMapCache::ReadMatching(uint32_t AChecksum) const {
    QFile file(FFileName);
    if (file.size() != qint64(FBlockCount * 2) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(qint64(FBlockCount * 2));
    // The file can change or fail between the size check and the read, so a short read also counts
    // as no match.
    if (bytes.size() != qsizetype(FBlockCount * 2) || crcOf(bytes) != AChecksum)
        return std::nullopt;
    std::vector<uint16_t> colors(FBlockCount);
    qFromLittleEndian<uint16_t>(bytes.constData(), qsizetype(FBlockCount), colors.data());
    return colors;
}

void TRadarMapCache::Write(const std::vector<uint16_t>& AColors) const {
    QSaveFile file(FFileName);
    const QByteArray bytes = toBytes(AColors);
    // QSaveFile writes to a temporary file that only commit puts in place, so a failure before
    // that leaves the old cache as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(FFileName, file.errorString()).toStdString());
}

uint32_t TRadarMapCache::Checksum(const std::vector<uint16_t>& AColors) {
    return crcOf(toBytes(AColors));
}
