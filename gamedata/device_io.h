#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>

// Checked operations on the devices that hold game data (files, or buffers in tests). Each one
// raises EDataFileError naming the device instead of failing quietly.

// The file name of a file device, otherwise a fixed description.
QString DeviceName(const QIODevice& ADevice);
// The whole content, read from the start.
QByteArray ReadWholeDevice(QIODevice& ADevice);
void SeekDevice(QIODevice& ADevice, int64_t APosition);
// Up to ACount bytes from AOffset on, never more than the device holds now: a size taken from a
// damaged index cannot make a huge buffer. Nothing for an offset outside the device.
QByteArray ReadDeviceRange(QIODevice& ADevice, int64_t AOffset, int64_t ACount);
void WriteToDevice(QIODevice& ADevice, const char* AData, int64_t ACount);
inline void WriteToDevice(QIODevice& ADevice, const QByteArray& ABytes) {
    WriteToDevice(ADevice, ABytes.constData(), ABytes.size());
}
// Cuts or extends the content to ASize bytes; files and buffers only.
void ResizeDevice(QIODevice& ADevice, int64_t ASize);
