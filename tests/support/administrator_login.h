#pragma once

#include "net/dm_network.h"
#include "net/tcp_client_component.h"
#include "platform/message_dialog.h"

#include "support/game_data_writer.h"
#include "support/global_test_state.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include <QStringList>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// An administrator logged in to the test map server with the real windows, for the tests of the
// administration windows. The server serves a small world and whatever ServeAdministration adds
// before the login; message texts and question captions are recorded, and every question is
// answered Yes.
class AdministratorLogin : public ::testing::Test {
protected:
    static constexpr uint16_t kBlocks = 16;

    static bool waitFor(const std::function<bool()>& ACondition) {
        return QTest::qWaitFor(ACondition, 15000);
    }

    // Sets the server's administration replies up and seeds them.
    virtual void ServeAdministration() = 0;

    void SetUp() override {
        globals.emplace([this](TMessageKind, const QString&, const QString& text) { dialogs << text; });
        previousQuestion = SetQuestionDialogHandler([this](const QString& ACaption, const QString&) {
            questions << ACaption;
            return true;
        });
        InstallLandscapeFactory(NetworkPacketSender());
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
        frontEnd.script = {input};
        network = std::make_unique<TdmNetwork>(std::make_unique<TcpClientComponent>(), frontEnd);
        network->DataModuleCreate();
        ASSERT_TRUE(waitFor([&] { return network->State() == TdmNetwork::TState::LoggedIn; }));
    }
    void TearDown() override {
        if (!globals)
            return;
        frontEnd.FreeSession();
        network.reset();
        SetQuestionDialogHandler(previousQuestion);
        globals.reset();
    }

    TfrmMain& main() const { return *frontEnd.session->MainWindow(); }

    const DriverAllocations driver;
    SyntheticGameData::DataFolder data;
    TestMapServer server;
    WindowFrontEnd frontEnd;
    std::unique_ptr<TdmNetwork> network;
    QStringList dialogs;
    QStringList questions;
    TQuestionDialogHandler previousQuestion;
    std::optional<GlobalTestState> globals;
};
