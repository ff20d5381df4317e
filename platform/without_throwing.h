#pragma once

#include "platform/logger.h"

#include <QLatin1String>
#include <QString>
#include <exception>

// Runs a step of a teardown that may fail (a file write) and logs the failure instead of letting
// it leave a destructor.
template <class TCall> void WithoutThrowing(const char* AWhat, TCall&& ACall) {
    try {
        ACall();
    } catch (const std::exception& e) {
        Logger().Send(LogClasses({0}),
                      QStringLiteral("%1 failed: %2").arg(QLatin1String(AWhat), QString::fromUtf8(e.what())));
    } catch (...) {
        Logger().Send(LogClasses({0}), QStringLiteral("%1 failed").arg(QLatin1String(AWhat)));
    }
}
