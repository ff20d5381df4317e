/*
 * Drives the process-wide logger with a capturing channel and with one that throws.
 * InitializeLogger takes the channel over, Logger() gives access to the sending calls, and
 * FinalizeLogger ends the session, so each test that installs a channel also finalizes it.
 */
#include "platform/logger.h"
#include "support/capture_log_channel.h"

#include <gtest/gtest.h>

namespace {

class ThrowingChannel : public TLogChannel {
public:
    void Deliver(const TLogMessage&) override { throw std::runtime_error("viewer gone"); }
};

TEST(Logger, ClassSetsAreWrittenAsBitNumbers) {
    // Class n becomes bit n: 2 gives 4, {2, 11} gives 4 + 0x800 and {0, 12} gives 1 + 0x1000.
    EXPECT_EQ(LogClasses({2}), 4u);
    EXPECT_EQ(LogClasses({2, 11}), 0x804u);
    EXPECT_EQ(LogClasses({0, 12}), 0x1001u);
}

TEST(Logger, MessagesReachTheChannelWithTheirKindAndClasses) {
    // The vector is shared because the channel is handed over to the logger, while the test reads
    // the messages after FinalizeLogger.
    auto messages = std::make_shared<std::vector<TLogMessage>>();
    InitializeLogger(std::make_unique<CaptureLogChannel>(messages));
    Logger().Send(LogClasses({2}), QStringLiteral("loading"));
    Logger().SendFmt(LogClasses({2}), "%d entries of %s", 3, "tiledata");
    Logger().Send(LogClasses({1}), QStringLiteral("Count"), int64_t(-7));
    Logger().Send(LogClasses({1}), QStringLiteral("Done"), true);
    Logger().EnterMethod(LogClasses({0, 12}), QStringLiteral("Paint"));
    Logger().ExitMethod(LogClasses({0, 12}), QStringLiteral("Paint"));
    FinalizeLogger();

    // This has to be an ASSERT: with fewer messages the indexing below would run past the end.
    ASSERT_EQ(messages->size(), 6u);
    EXPECT_EQ((*messages)[1].text, QStringLiteral("3 entries of tiledata"));
    EXPECT_EQ((*messages)[2].kind, TLogMessage::Value);
    EXPECT_EQ((*messages)[2].text, QStringLiteral("Count = -7"));
    EXPECT_EQ((*messages)[3].text, QStringLiteral("Done = True"));
    EXPECT_EQ((*messages)[4].kind, TLogMessage::EnterMethod);
    EXPECT_EQ((*messages)[4].classes, 0x1001u);
    EXPECT_EQ((*messages)[5].kind, TLogMessage::ExitMethod);
}

TEST(Logger, InactiveClassesAreNotDelivered) {
    auto messages = std::make_shared<std::vector<TLogMessage>>();
    InitializeLogger(std::make_unique<CaptureLogChannel>(messages));
    // Only bit 3 is active. A message passes when at least one of its classes is active, so {2, 3}
    // is delivered and {2} is not.
    Logger().SetActiveClasses(LogClasses({3}));
    Logger().Send(LogClasses({2}), QStringLiteral("hidden"));
    Logger().Send(LogClasses({2, 3}), QStringLiteral("shown"));
    FinalizeLogger();
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ(messages->front().text, QStringLiteral("shown"));
}

TEST(Logger, LoggingNeverFails) {
    InitializeLogger(std::make_unique<ThrowingChannel>());
    // The exception thrown by the channel must end inside the logger, so that logging cannot break
    // the caller.
    EXPECT_NO_THROW(Logger().Send(LogClasses({2}), QStringLiteral("lost")));
    FinalizeLogger();
    // Logger() stays callable with no channel installed.
    EXPECT_NO_THROW(Logger().Send(LogClasses({2}), QStringLiteral("after shut-down")));
    EXPECT_NO_THROW(Logger().EnterMethod(LogClasses({2}), QStringLiteral("late")));
}

} // namespace
