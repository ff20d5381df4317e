#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// One message of the logger: its kind, its 32-bit set of message classes and its text.
struct TLogMessage {
    enum Kind : uint8_t { Info, Value, EnterMethod, ExitMethod };
    Kind kind = Info;
    uint32_t classes = 0;
    QString text;
};

// Where the logger's messages go. A channel never raises: a message it cannot deliver is dropped.
class TLogChannel {
public:
    virtual ~TLogChannel() = default;
    virtual void Deliver(const TLogMessage& AMessage) = 0;
};

// The program's logger: messages carry a set of classes and reach every channel when one of their
// classes is active. Logging never fails an operation and never touches the disk.
class TLogger {
public:
    void AddChannel(std::unique_ptr<TLogChannel> AChannel);
    void SetActiveClasses(uint32_t AClasses) { FActiveClasses = AClasses; }
    uint32_t ActiveClasses() const { return FActiveClasses; }

    void Send(uint32_t AClasses, const QString& AText);
    template <typename... Args> void SendFmt(uint32_t AClasses, const char* AFormat, Args... AArgs) {
        if (IsActive(AClasses))
            Send(AClasses, QString::asprintf(AFormat, AArgs...));
    }
    void Send(uint32_t AClasses, const QString& AName, int64_t AValue);
    void Send(uint32_t AClasses, const QString& AName, bool AValue);
    void EnterMethod(uint32_t AClasses, const QString& AName);
    void ExitMethod(uint32_t AClasses, const QString& AName);

private:
    bool IsActive(uint32_t AClasses) const { return (AClasses & FActiveClasses) != 0 && !FChannels.empty(); }
    void Dispatch(TLogMessage::Kind AKind, uint32_t AClasses, const QString& AText);

    uint32_t FActiveClasses = 0xFFFFFFFFu;
    std::vector<std::unique_ptr<TLogChannel>> FChannels;
};

// The message class set written as bit numbers: LogClasses({2, 11}) is $804.
constexpr uint32_t LogClasses(std::initializer_list<int> ABits) {
    uint32_t set = 0;
    for (int bit : ABits)
        set |= 1u << bit;
    return set;
}

// The program's one logger. Before InitializeLogger and after FinalizeLogger it is a logger
// without channels, so late callers are safe and log nothing.
TLogger& Logger();
void InitializeLogger(std::unique_ptr<TLogChannel> AChannel);
void FinalizeLogger();
