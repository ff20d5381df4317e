// A map server for trying the client on one machine: it listens on 127.0.0.1, accepts every login
// as an administrator, serves the demo world, applies every edit, opens each client's view in the
// village, lists the logged-in clients, relays their chat, keeps regions and accounts, and prints
// each large-scale operation it receives without carrying it out. With --data DIR it first writes
// the demo's game data folder there, for the login dialog's data folder.
#include "demo/demo_data.h"
#include "demo/demo_world.h"

#include "support/test_map_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vellmar demo map server"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (default 2597)."),
                      QStringLiteral("port"), QStringLiteral("2597")});
    parser.addOption({QStringLiteral("data"), QStringLiteral("Write the demo's game data folder here first."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("blocks"),
                      QStringLiteral("Map size in blocks on each side (default 64)."),
                      QStringLiteral("blocks"), QString::number(DemoWorld::kDefaultBlocks)});
    parser.process(application);

    if (parser.isSet(QStringLiteral("data"))) {
        QString error;
        if (!DemoData::WriteFolder(parser.value(QStringLiteral("data")), error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    // The village around the spawn cell needs some room on each side.
    const uint16_t blocks = uint16_t(std::clamp(parser.value(QStringLiteral("blocks")).toInt(), 8, 512));

    TestMapServer server;
    TestWorld& world = DemoWorld::Serve(server, blocks);
    // Every client sees who else is logged in, and chat goes to all of them.
    server.SetClientList(true);
    // Administrators keep regions on it.
    server.ServeRegions();
    // Large-scale operations are only kept, not carried out; the console tells of each.
    server.SetHandler(0x01, [](TestMapServer& AServer, const TestMapServer::Packet&) {
        std::printf("large-scale operation received (%zu so far)\n", AServer.LargeScaleOperations().size());
        std::fflush(stdout);
    });
    // And accounts, a few of them to begin with.
    server.ServeAccounts();
    server.Accounts()["admin"] = {255, {}};
    server.Accounts()["editor"] = {2, {}};
    server.Accounts()["guest"] = {1, {}};
    const uint16_t port = uint16_t(parser.value(QStringLiteral("port")).toUInt());
    if (!server.Listen(port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    const DemoWorld::Cell spawn = DemoWorld::Spawn(world);
    std::printf("Vellmar demo map server on 127.0.0.1:%u, %u x %u blocks; views open at cell (%u, %u)\n",
                server.Port(), blocks, blocks, spawn.X, spawn.Y);
    std::fflush(stdout);
    return application.exec();
}
