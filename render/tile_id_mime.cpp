/*
 * Packs list ids into four bytes each and reads them back, with a byte order that does not depend
 * on the machine: id $4001 travels as 01 40 00 00.
 */
#include "render/tile_id_mime.h"

#include <QMimeData>
#include <QtEndian>

QByteArray EncodeTileIds(std::span<const int32_t> AIds) {
    QByteArray bytes(qsizetype(AIds.size() * sizeof(int32_t)), Qt::Uninitialized);
    char* out = bytes.data();
    for (const int32_t id : AIds) {
        qToLittleEndian(id, out);
        out += sizeof(int32_t);
    }
    return bytes;
}

std::vector<int32_t> DecodeTileIds(const QByteArray& ABytes) {
    if (ABytes.size() % qsizetype(sizeof(int32_t)) != 0)
        return {};
    std::vector<int32_t> ids(size_t(ABytes.size()) / sizeof(int32_t));
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = qFromLittleEndian<int32_t>(ABytes.constData() + i * sizeof(int32_t));
    return ids;
}

std::vector<int32_t> TileIdsOf(const QMimeData& AData) {
    // QMimeData gives an empty array for a format it lacks, which decodes to no ids.
    return DecodeTileIds(AData.data(QLatin1String(kTileIdMimeType)));
}
