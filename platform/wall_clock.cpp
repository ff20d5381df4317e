/*
 * Relabels local time as UTC, so the count jumps at daylight-saving changes.
 */
#include "platform/wall_clock.h"

#include <QDateTime>

int64_t LocalWallClockMs() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), now.time(), Qt::UTC).toMSecsSinceEpoch();
}
