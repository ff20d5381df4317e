/*
 * Checks that TIPCChannel drops messages when no local server listens and otherwise sends them as
 * length-prefixed frames over a local socket.
 */
#include "net/ipc_channel.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// The process id keeps parallel test runs off each other's server name.
QString uniqueName() {
    return QStringLiteral("vellmar-log-test-%1").arg(QCoreApplication::applicationPid());
}

TEST(IPCChannel, WithoutAViewerMessagesAreDropped) {
    TIPCChannel channel(uniqueName() + QStringLiteral("-absent"));
    EXPECT_FALSE(channel.Connected());
    EXPECT_NO_THROW(channel.Deliver({TLogMessage::Info, 4, QStringLiteral("lost")}));
}

TEST(IPCChannel, AViewerListeningAtStartReceivesFramedMessages) {
    QLocalServer viewer;
    ASSERT_TRUE(viewer.listen(uniqueName()));
    TIPCChannel channel(uniqueName());
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.hasPendingConnections(); }, 5000));
    QLocalSocket* peer = viewer.nextPendingConnection();
    ASSERT_TRUE(channel.Connected());

    channel.Deliver({TLogMessage::EnterMethod, 0x804, QStringLiteral("Загрузка")});
    const QByteArray text = QStringLiteral("Загрузка").toUtf8();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->bytesAvailable() >= 9 + text.size(); }, 5000));
    const QByteArray frame = peer->readAll();
    // The length leaves out its own four bytes: 4 for the number, 1 for the type and 16 of UTF-8
    // for eight Cyrillic letters make 21, in a frame of 25.
    EXPECT_EQ(qFromLittleEndian<quint32>(frame.constData()), quint32(5 + text.size()));
    EXPECT_EQ(qFromLittleEndian<quint32>(frame.constData() + 4), 0x804u);
    EXPECT_EQ(frame[8], char(TLogMessage::EnterMethod));
    EXPECT_EQ(frame.mid(9), text);
}

} // namespace
