/*
 * Runs callables through DeliverReportingExceptions and checks that an exception turns into an
 * error message and a false result, while a temporary handler collects the texts.
 */
#include "platform/message_dialog.h"
#include "ui/common/application.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(Application, AnEscapingExceptionIsReportedWithItsTextAndTheLoopGoesOn) {
    QStringList shown;
    auto previous = SetMessageDialogHandler([&](TMessageKind kind, const QString&, const QString& text) {
        EXPECT_EQ(kind, TMessageKind::Error);
        shown << text;
    });
    EXPECT_FALSE(
        DeliverReportingExceptions([]() -> bool { throw std::runtime_error("index past the end"); }));
    // An int carries no text of its own, hence the fallback message.
    EXPECT_FALSE(DeliverReportingExceptions([]() -> bool { throw 42; }));
    EXPECT_TRUE(DeliverReportingExceptions([] { return true; }));
    EXPECT_EQ(shown, (QStringList{"index past the end", "Unknown exception"}));
    SetMessageDialogHandler(std::move(previous));
}
