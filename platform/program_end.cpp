#include "platform/program_end.h"

#include <QCoreApplication>

namespace {
bool gEndRequested = false;
}

void RequestProgramEnd() {
    gEndRequested = true;
    QCoreApplication::exit(0);
}

bool ProgramEndRequested() { return gEndRequested; }

void ResetProgramEndRequest() { gEndRequested = false; }
