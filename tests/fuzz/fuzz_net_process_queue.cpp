// Feeds arbitrary received bytes, in up to three notifications, to a logged-out connection module with
// the real handler table plus receivers of every fixed and variable length the client registers.
#include "net/dm_network.h"
#include "net/packet_handlers.h"
#include "platform/message_dialog.h"
#include "support/fake_tcp_client.h"
#include "support/recording_front_end.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

namespace {

// The loop ends once the position lies two bytes past the size, so it counts on reads beyond the
// end still moving the position.
void readAll(TEnhancedMemoryStream& stream) {
    while (stream.GetPosition() < stream.GetSize() + 2) {
        stream.ReadStringNull();
        stream.ReadWord();
    }
}

bool setUp() {
    // QCoreApplication keeps referring to argc and argv, so these are static and live as long as
    // the application.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    SetMessageDialogHandler([](TMessageKind, const QString&, const QString&) {});
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    // Both tables are rebuilt for this input and finalized at the end, so no receiver carries over
    // to the next run.
    InitializeAdminPacketHandlers();
    InitializePacketHandlers();
    // Lengths include the id byte, and 0 stands for a variable length.
    const struct {
        uint8_t id;
        uint32_t length;
    } receivers[] = {{0x04, 0},  {0x06, 8},  {0x07, 10}, {0x08, 10}, {0x09, 11},
                     {0x0A, 14}, {0x0B, 12}, {0x0C, 0},  {0x0D, 0}};
    for (const auto& r : receivers)
        RegisterPacketHandler(r.id, std::make_unique<TPacketHandler>(r.length, readAll));

    RecordingFrontEnd frontEnd;
    TLoginInput input;
    input.Host = QStringLiteral("localhost");
    input.Port = 2597;
    frontEnd.script.push_back(input);
    auto owned = std::make_unique<FakeTcpClient>();
    // The raw pointer is taken before ownership moves to the network, so it may be used only
    // inside the scope below.
    FakeTcpClient* client = owned.get();
    {
        TdmNetwork network(std::move(owned), frontEnd);
        network.DataModuleCreate();
        client->RaiseConnect();
        const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
        // The first two bytes choose the cuts and are also delivered. The + 1 permits a cut at the
        // very end and avoids a modulo by zero. With 10 bytes starting 4, 5, first is 4 and second
        // is 4 + 5 % 7 = 9, giving pieces of 4, 5 and 1 bytes.
        const qsizetype first = size > 0 ? qsizetype(data[0]) % (bytes.size() + 1) : 0;
        const qsizetype second = size > 1 ? first + qsizetype(data[1]) % (bytes.size() - first + 1) : first;
        client->Receive(bytes.left(first));
        client->Receive(bytes.mid(first, second - first));
        client->Receive(bytes.mid(second));
    }
    FinalizePacketHandlers();
    FinalizeAdminPacketHandlers();
    return 0;
}
