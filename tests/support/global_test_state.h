#pragma once

#include "net/packet_handlers.h"
#include "net/packet_size_limit.h"
#include "platform/message_dialog.h"
#include "platform/program_end.h"

// The process-wide state a connection test touches: fresh handler tables, the default packet limit,
// no pending program end, and message dialogs going to ARecorder. Everything is put back when the
// scope ends, which must be after the connection module and the windows are gone.
class GlobalTestState {
public:
    explicit GlobalTestState(TMessageDialogHandler ARecorder) {
        InitializeAdminPacketHandlers();
        InitializePacketHandlers();
        SetMaxPacketSize(kDefaultMaxPacketSize);
        ResetProgramEndRequest();
        FPreviousDialogs = SetMessageDialogHandler(std::move(ARecorder));
    }
    ~GlobalTestState() {
        FinalizePacketHandlers();
        FinalizeAdminPacketHandlers();
        SetMessageDialogHandler(std::move(FPreviousDialogs));
        SetMaxPacketSize(kDefaultMaxPacketSize);
        ResetProgramEndRequest();
    }
    GlobalTestState(const GlobalTestState&) = delete;
    GlobalTestState& operator=(const GlobalTestState&) = delete;

private:
    TMessageDialogHandler FPreviousDialogs;
};
