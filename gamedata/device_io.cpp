/*
 * Wraps device calls so that failed seeks, incomplete whole reads, failed writes and failed
 * resizes raise EDataFileError. The two read functions seek for themselves, but WriteToDevice
 * writes at the current position, so its callers must place the device first.
 */
#include "gamedata/device_io.h"

#include "gamedata/data_file_error.h"

#include <QBuffer>
#include <QFileDevice>
#include <algorithm>

QString DeviceName(const QIODevice& ADevice) {
    if (const auto* file = qobject_cast<const QFileDevice*>(&ADevice))
        return file->fileName();
    return QStringLiteral("(memory stream)");
}

QByteArray ReadWholeDevice(QIODevice& ADevice) {
    SeekDevice(ADevice, 0);
    QByteArray bytes = ADevice.readAll();
    // readAll has no error result, so a failure shows only as too few bytes; the error's offset is
    // the count that did arrive.
    if (bytes.size() < ADevice.size())
        throw EDataFileError(DeviceName(ADevice), bytes.size(),
                             QStringLiteral("read error: %1").arg(ADevice.errorString()));
    return bytes;
}

void SeekDevice(QIODevice& ADevice, int64_t APosition) {
    if (APosition < 0 || !ADevice.seek(APosition))
        throw EDataFileError(DeviceName(ADevice), APosition, QStringLiteral("cannot move to this position"));
}

QByteArray ReadDeviceRange(QIODevice& ADevice, int64_t AOffset, int64_t ACount) {
    const int64_t size = ADevice.size();
    if (AOffset < 0 || AOffset >= size || ACount <= 0)
        return QByteArray();
    SeekDevice(ADevice, AOffset);
    // The offset is known to lie inside, so the difference is positive: offset 90 and count 50 on
    // a 100-byte device give 10 bytes.
    return ADevice.read(std::min(ACount, size - AOffset));
}

void WriteToDevice(QIODevice& ADevice, const char* AData, int64_t ACount) {
    if (ACount <= 0)
        return;
    // Taken before the write moves it, so an error names where the block starts.
    const int64_t position = ADevice.pos();
    bool written = ADevice.write(AData, ACount) == ACount;
    // Files are written through at once, as the index copy in memory already holds the bytes.
    if (auto* file = qobject_cast<QFileDevice*>(&ADevice); written && file)
        written = file->flush();
    if (!written)
        throw EDataFileError(DeviceName(ADevice), position,
                             QStringLiteral("write error: %1").arg(ADevice.errorString()));
}

void ResizeDevice(QIODevice& ADevice, int64_t ASize) {
    bool resized = false;
    // QIODevice itself has no resize, so each supported kind is handled through its own class.
    if (auto* file = qobject_cast<QFileDevice*>(&ADevice)) {
        resized = file->resize(ASize);
    } else if (auto* buffer = qobject_cast<QBuffer*>(&ADevice)) {
        buffer->buffer().resize(static_cast<qsizetype>(ASize));
        resized = true;
    }
    if (!resized)
        throw EDataFileError(DeviceName(ADevice), ASize, QStringLiteral("cannot change the size"));
}
