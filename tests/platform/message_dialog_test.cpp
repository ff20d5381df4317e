/*
 * Replaces the process-wide message and question handlers with lambdas and checks what reaches
 * them. While a handler runs, ModalLoopDepth() must be 1, and it must return to 0 afterwards.
 */
#include "platform/message_dialog.h"

#include <gtest/gtest.h>

TEST(MessageDialog, TheHandlerRunsInsideAModalLoopCount) {
    int depthSeen = -1;
    QString seen;
    auto previous =
        SetMessageDialogHandler([&](TMessageKind kind, const QString& caption, const QString& text) {
            depthSeen = ModalLoopDepth();
            seen = caption + QLatin1Char('|') + text + (kind == TMessageKind::Warning ? "|w" : "|?");
        });
    EXPECT_EQ(ModalLoopDepth(), 0);
    ShowMessageDialog(TMessageKind::Warning, QStringLiteral("Ошибка"), QStringLiteral("text"));
    EXPECT_EQ(depthSeen, 1);
    EXPECT_EQ(seen, QStringLiteral("Ошибка|text|w"));
    EXPECT_EQ(ModalLoopDepth(), 0);
    // The handler refers to local variables of this test, so the former one has to be back before
    // they go out of scope.
    SetMessageDialogHandler(std::move(previous));
}

TEST(MessageDialog, AQuestionIsAnsweredByItsHandlerInsideAModalLoopCount) {
    // Setting a handler returns the former one. With none installed, a question counts as answered
    // with no.
    auto previous = SetQuestionDialogHandler(nullptr);
    EXPECT_FALSE(AskYesNo(QStringLiteral("?"), QStringLiteral("no handler")));
    for (const bool answer : {true, false}) {
        int depthSeen = -1;
        QString seen;
        // The value returned here is dropped, since the handler to put back at the end is already
        // held in previous.
        SetQuestionDialogHandler([&](const QString& caption, const QString& text) {
            depthSeen = ModalLoopDepth();
            seen = caption + QLatin1Char('|') + text;
            return answer;
        });
        EXPECT_EQ(AskYesNo(QStringLiteral("Подтверждение"), QStringLiteral("Удалить?")), answer);
        EXPECT_EQ(depthSeen, 1);
        EXPECT_EQ(seen, QStringLiteral("Подтверждение|Удалить?"));
        EXPECT_EQ(ModalLoopDepth(), 0);
    }
    SetQuestionDialogHandler(std::move(previous));
}
