#include "app/program_startup.h"

#include "app/app_front_end.h"
#include "gamedata/game_resource_manager.h"
#include "gamedata/resource_manager.h"
#include "net/dm_network.h"
#include "net/ipc_channel.h"
#include "net/network_front_end.h"
#include "net/packet_handlers.h"
#include "net/tcp_client_component.h"
#include "platform/logger.h"
#include "platform/message_dialog.h"
#include "platform/program_end.h"
#include "ui/common/application.h"
#include "world/landscape.h"

#include <memory>

QString GetProductAppName() {
    return QStringLiteral("Vellmar");
}

TStartupParts DefaultStartupParts() {
    TStartupParts parts;
    parts.CreateFrontEnd = [] { return std::make_unique<TAppFrontEnd>(); };
    parts.CreateClient = [] { return std::make_unique<TcpClientComponent>(); };
    parts.ResourceFile = ProgramResourceFilePath();
    return parts;
}

int ProgramStartup(int argc, char** argv) {
    // The toolkit comes first and is freed last: it outlives every window and the data module.
    TApplication application(argc, argv);
    InstallMessageBoxes();
    return RunProgram(application, DefaultStartupParts());
}

int RunProgram(QCoreApplication& AApplication, const TStartupParts& AParts) {
    ResetProgramEndRequest();

    InitializeAdminPacketHandlers();
    InitializePacketHandlers();
    InitializeLogger(std::make_unique<TIPCChannel>());
    try {
        InitializeResourceManager(AParts.ResourceFile);
    } catch (const std::exception& e) {
        // The program cannot run without its own pictures and font: stop before any window.
        ShowMessageDialog(TMessageKind::Error, GetProductAppName(), QString::fromUtf8(e.what()));
        FinalizeLogger();
        FinalizePacketHandlers();
        FinalizeAdminPacketHandlers();
        return 1;
    }

    InstallLandscapeFactory(NetworkPacketSender());

    // Nothing before this point asks for the per-user configuration folder.
    QCoreApplication::setApplicationName(GetProductAppName());
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLMAR_VERSION));

    // The front end holds the windows; the data module holds the connection and drives the login,
    // whose first dialog runs inside DataModuleCreate, before the message loop.
    std::unique_ptr<TNetworkFrontEnd> frontEnd = AParts.CreateFrontEnd();
    auto network = std::make_unique<TdmNetwork>(AParts.CreateClient(), *frontEnd);
    network->DataModuleCreate();

    int exitCode = 0;
    if (!ProgramEndRequested()) {
        SetMessageLoopRunning(true);
        exitCode = AApplication.exec();
        SetMessageLoopRunning(false);
    }

    // Shut-down runs in the reverse order of start-up; the windows go last, with the data module.
    // Their receivers then find the tables already empty.
    FinalizeResourceManager();
    FreeGameResources();
    FinalizeLogger();
    FinalizePacketHandlers();
    FinalizeAdminPacketHandlers();
    network.reset();
    frontEnd.reset();
    return exitCode;
}
