#pragma once

#include "platform/message_dialog.h"

#include "support/game_data_writer.h"
#include "support/login_test.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// An administrator logged in to the test map server with the real windows, for the tests of the
// administration windows. The server serves a small world and whatever ServeAdministration adds
// before the login; message texts and question captions are recorded, and every question is
// answered Yes.
class AdministratorLogin : public LoginTest {
protected:
    static constexpr uint16_t kBlocks = 16;

    // Sets the server's administration replies up and seeds them.
    virtual void ServeAdministration() = 0;

    void SetUp() override {
        LoginTest::SetUp();
        previousQuestion = SetQuestionDialogHandler([this](const QString& ACaption, const QString&) {
            questions << ACaption;
            return true;
        });
        data.PutSample();
        const TLoginInput input = ServeTestLogin(server, kBlocks, data.Path());
        ASSERT_NE(input.Port, 0);
        TestMapServer::LoginReply reply;
        reply.AccessLevel = 255;
        reply.Width = kBlocks;
        reply.Height = kBlocks;
        server.SetLoginReply(reply);
        server.ServeWorld(kBlocks, kBlocks, 20240612, 4, 0);
        ServeAdministration();
        ASSERT_TRUE(LogIn({input}));
    }
    void AfterLogOut() override { SetQuestionDialogHandler(previousQuestion); }

    const DriverAllocations driver;
    SyntheticGameData::DataFolder data;
    TestMapServer server;
    QStringList questions;
    TQuestionDialogHandler previousQuestion;
};
