// A map server for trying the client on one machine: it listens on 127.0.0.1, accepts every login
// as an administrator, serves a generated world and applies every edit. With --data DIR it first
// writes a small synthetic game data folder there, for the login dialog's data folder.
#include "support/game_data_writer.h"
#include "support/test_map_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

bool writeDataFolder(const QString& path) {
    if (!QDir().mkpath(path))
        return false;
    for (const auto& [name, bytes] : SyntheticGameData::SampleDataFiles()) {
        QFile file(QDir(path).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vellmar demo map server"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 2597)."),
                      QStringLiteral("port"), QStringLiteral("2597")});
    parser.addOption({QStringLiteral("data"),
                      QStringLiteral("Write a synthetic game data folder here first."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("blocks"),
                      QStringLiteral("Map size in blocks on each side (default 64)."),
                      QStringLiteral("blocks"), QStringLiteral("64")});
    parser.process(application);

    if (parser.isSet(QStringLiteral("data")) && !writeDataFolder(parser.value(QStringLiteral("data")))) {
        std::fprintf(stderr, "cannot write the data folder %s\n",
                     qPrintable(parser.value(QStringLiteral("data"))));
        return 1;
    }
    const uint16_t blocks = uint16_t(std::clamp(parser.value(QStringLiteral("blocks")).toInt(), 1, 512));

    TestMapServer server;
    TestMapServer::LoginReply reply;
    reply.AccessLevel = 255;
    reply.Width = blocks;
    reply.Height = blocks;
    server.SetLoginReply(reply);
    server.SetAutoLogin(true);
    // Only tiles that the synthetic data folder holds: terrain 0 to 3, statics 0 to 3.
    server.ServeWorld(blocks, blocks, 1, 4, 0);
    const uint16_t port = uint16_t(parser.value(QStringLiteral("port")).toUInt());
    if (!server.Listen(port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("Vellmar demo map server on 127.0.0.1:%u, %u x %u blocks\n", server.Port(), blocks, blocks);
    std::fflush(stdout);
    return application.exec();
}
