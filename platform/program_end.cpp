/*
 * Remembers an end request in a flag, so that one made before the message loop starts can still be
 * seen through ProgramEndRequested.
 */
#include "platform/program_end.h"

#include <QCoreApplication>

namespace {
bool gEndRequested = false;
bool gLoopRunning = false;
} // namespace

void RequestProgramEnd() {
    gEndRequested = true;
    if (gLoopRunning)
        QCoreApplication::exit(0);
}

bool ProgramEndRequested() {
    return gEndRequested;
}

void ResetProgramEndRequest() {
    gEndRequested = false;
}

void SetMessageLoopRunning(bool ARunning) {
    gLoopRunning = ARunning;
}
