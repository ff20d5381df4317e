/*
 * Filters log messages by class and hands them to channels, and owns the one logger the program
 * shares. The Send, EnterMethod and ExitMethod calls end in Dispatch, which drops a message unless
 * one of its class bits is active and a channel exists. Logger() returns the instance made by
 * InitializeLogger, or a fallback instance outside that span.
 */
#include "platform/logger.h"

namespace {

std::unique_ptr<TLogger> gLogger;

TLogger& silentLogger() {
    static TLogger silent;
    return silent;
}

} // namespace

void TLogger::AddChannel(std::unique_ptr<TLogChannel> AChannel) {
    if (AChannel)
        FChannels.push_back(std::move(AChannel));
}

void TLogger::Send(uint32_t AClasses, const QString& AText) {
    Dispatch(TLogMessage::Info, AClasses, AText);
}

void TLogger::Send(uint32_t AClasses, const QString& AName, int64_t AValue) {
    // Tested here as well as in Dispatch, so that an inactive message costs no string formatting.
    if (IsActive(AClasses))
        Dispatch(TLogMessage::Value, AClasses, QStringLiteral("%1 = %2").arg(AName).arg(AValue));
}

void TLogger::Send(uint32_t AClasses, const QString& AName, bool AValue) {
    if (IsActive(AClasses))
        Dispatch(TLogMessage::Value, AClasses,
                 AName + (AValue ? QStringLiteral(" = True") : QStringLiteral(" = False")));
}

void TLogger::EnterMethod(uint32_t AClasses, const QString& AName) {
    Dispatch(TLogMessage::EnterMethod, AClasses, AName);
}

void TLogger::ExitMethod(uint32_t AClasses, const QString& AName) {
    Dispatch(TLogMessage::ExitMethod, AClasses, AName);
}

void TLogger::Dispatch(TLogMessage::Kind AKind, uint32_t AClasses, const QString& AText) {
    if (!IsActive(AClasses))
        return;
    const TLogMessage message{AKind, AClasses, AText};
    for (auto& channel : FChannels) {
        try {
            channel->Deliver(message);
        } catch (...) {
            // Logging must never fail the operation that logs.
        }
    }
}

TLogger& Logger() {
    return gLogger ? *gLogger : silentLogger();
}

void InitializeLogger(std::unique_ptr<TLogChannel> AChannel) {
    // A second call destroys the earlier logger with its channels, so a reference from Logger()
    // must not be kept across it.
    gLogger = std::make_unique<TLogger>();
    gLogger->SetActiveClasses(0xFFFFFFFFu);
    gLogger->AddChannel(std::move(AChannel));
}

void FinalizeLogger() {
    gLogger.reset();
}
