/*
 * Bounds the announced size before allocating, then lets zlib inflate into a buffer of exactly
 * that size, so a longer stream ends in an error instead of writing past it.
 */
#include "support/inflate_packet.h"

#include <QtEndian>
#include <zlib.h>

std::optional<QByteArray> InflateCompressedPayload(const QByteArray& APayload) {
    if (APayload.size() < 4)
        return std::nullopt;
    const uint32_t size = qFromLittleEndian<uint32_t>(APayload.constData());
    // A test peer never sends more than a few megabytes.
    if (size > 64u * 1024 * 1024)
        return std::nullopt;
    QByteArray inner(qsizetype(size), Qt::Uninitialized);
    uLongf length = size;
    const int result =
        uncompress(reinterpret_cast<Bytef*>(inner.data()), &length,
                   reinterpret_cast<const Bytef*>(APayload.constData() + 4), uLong(APayload.size() - 4));
    // A shorter stream also gives Z_OK, with length lowered to the bytes written, so the size is
    // compared too.
    if (result != Z_OK || length != size)
        return std::nullopt;
    return inner;
}
