/*
 * Checks that the folder is built from the config location and the application name, ends in a
 * slash and is created on demand.
 */
#include "platform/user_config_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserConfigDir, IsTheNamedFolderUnderTheConfigLocationAndExists) {
    QTemporaryDir home;
    // Both settings are process-wide, so they are put back for later tests.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QString savedName = QCoreApplication::applicationName();
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QCoreApplication::setApplicationName(QStringLiteral("Vellmar"));

    const QString dir = UserConfigDir();
    EXPECT_EQ(dir, home.path() + QStringLiteral("/Vellmar/"));
    EXPECT_TRUE(QDir(dir).exists());

    QCoreApplication::setApplicationName(savedName);
    qputenv("XDG_CONFIG_HOME", saved);
}
