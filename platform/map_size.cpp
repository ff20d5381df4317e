/*
 * Turns a failed IsValidMapSize check into an exception whose text names both sides: 8191 x 10
 * passes, 8192 x 10 throws.
 */
#include "platform/map_size.h"

#include <QString>
#include <stdexcept>

void RequireValidMapSize(uint16_t AWidth, uint16_t AHeight) {
    if (!IsValidMapSize(AWidth, AHeight))
        throw std::invalid_argument(
            QStringLiteral("map size %1 x %2 blocks is outside 1 to %3 blocks per side")
                .arg(AWidth)
                .arg(AHeight)
                .arg(kMaxMapBlocks - 1)
                .toStdString());
}
