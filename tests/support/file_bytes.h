#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

// The bytes of a file; "<missing>" when it cannot be opened, so that a failed comparison says why.
inline QByteArray ReadFileBytes(const QString& AFileName) {
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the file's content by ABytes, making its folder first; the test fails when that cannot
// be done.
inline void WriteFileBytes(const QString& AFileName, const QByteArray& ABytes) {
    QDir().mkpath(QFileInfo(AFileName).path());
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << AFileName.toStdString();
    ASSERT_EQ(file.write(ABytes), ABytes.size()) << AFileName.toStdString();
}
