/*
 * Renames a file to the first free name among ".bad" and ".bad2" to ".bad100".
 */
#include "platform/file_set_aside.h"

#include <QFile>

namespace {
constexpr int kMaxSetAsideNames = 100;
} // namespace

QString SetFileAside(const QString& AFileName) {
    const QString base = AFileName + QStringLiteral(".bad");
    for (int n = 1; n <= kMaxSetAsideNames; ++n) {
        const QString candidate = n == 1 ? base : base + QString::number(n);
        if (QFile::exists(candidate))
            continue;
        if (QFile::rename(AFileName, candidate))
            return candidate;
        // A failed rename to a free name ends the search.
        break;
    }
    return {};
}
