#include "app/program_startup.h"

#include "net/ipc_channel.h"
#include "net/packet_handlers.h"
#include "platform/logger.h"
#include "platform/program_end.h"
#include "ui/application.h"

#include <memory>

QString GetProductAppName() { return QStringLiteral("Vellmar"); }

int ProgramStartup(int argc, char** argv) {
    // The toolkit comes first and is freed last: it outlives every window and the data module.
    TApplication application(argc, argv);
    InstallMessageBoxes();

    InitializeAdminPacketHandlers();
    InitializePacketHandlers();
    InitializeLogger(std::make_unique<TIPCChannel>());

    // Nothing before this point asks for the per-user configuration folder.
    QCoreApplication::setApplicationName(GetProductAppName());

    int exitCode = 0;
    if (!ProgramEndRequested())
        exitCode = application.exec();

    FinalizeLogger();
    FinalizePacketHandlers();
    FinalizeAdminPacketHandlers();
    return exitCode;
}
