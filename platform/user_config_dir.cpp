/*
 * Picks the folder for per-user files; the executable's folder also serves when the configuration
 * folder cannot be created.
 */
#include "platform/user_config_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString UserConfigDir() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!base.isEmpty()) {
        const QString dir = QDir(base).filePath(QCoreApplication::applicationName()) + QLatin1Char('/');
        // mkpath also succeeds when the folder already exists.
        if (QDir().mkpath(dir))
            return dir;
    }
    QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.endsWith(QLatin1Char('/')))
        exeDir += QLatin1Char('/');
    return exeDir;
}
