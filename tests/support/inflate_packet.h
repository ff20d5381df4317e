#pragma once

#include <QByteArray>
#include <optional>

// The inner packet of a compressed packet $01, from its payload (the 32-bit inner size, then one
// zlib stream), inflated with zlib alone; nothing when the data is no whole zlib stream or does
// not inflate to exactly the announced size.
std::optional<QByteArray> InflateCompressedPayload(const QByteArray& APayload);
