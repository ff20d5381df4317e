#include "platform/file_lookup.h"

#include <QDir>
#include <QFileInfo>

QString FindFile(const QString& ADir, const QString& AName) {
    // A name with a separator or a dot entry would reach outside the folder or name the folder.
    if (AName.isEmpty() || AName == QLatin1String(".") || AName == QLatin1String("..") ||
        AName.contains(QLatin1Char('/')) || AName.contains(QChar(0)))
        return {};
    const QDir dir(ADir);
    const QString exact = dir.filePath(AName);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(AName, Qt::CaseInsensitive) == 0 && QFileInfo(dir.filePath(entry)).isFile())
            return dir.filePath(entry);
    return {};
}
