#pragma once

#include "net/dm_network.h"
#include "net/tcp_client_component.h"
#include "platform/message_dialog.h"
#include "ui/main_window/frm_main.h"

#include "support/global_test_state.h"
#include "support/window_front_end.h"

#include <QCursor>
#include <QEvent>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWindow>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The frame of a test that logs in to the test map server through the program's session windows:
// the program's global state, with the message boxes shown gathered in dialogs, and the landscape
// the login makes; at the end the login's windows and connection go before the global state.
class LoginTest : public ::testing::Test {
    class LeaveCounter : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* AEvent) override {
            if (AEvent->type() == QEvent::Leave)
                ++Count;
            return false;
        }
        int Count = 0;
    };

public:
    // Also for the helpers of a test, such as a second client.
    static bool waitFor(const std::function<bool()>& ACondition) {
        return QTest::qWaitFor(ACondition, 15000);
    }

protected:
    void SetUp() override {
        globals.emplace([this](TMessageKind AKind, const QString& ACaption, const QString& AText) {
            dialogs << ShownText(AKind, ACaption, AText);
        });
        InstallLandscapeFactory(NetworkPacketSender());
    }
    void TearDown() override {
        if (!globals)
            return;
        LogOutWithWindows(frontEnd, network);
        AfterLogOut();
        globals.reset();
    }

    // What dialogs keeps of a message box: its text.
    virtual QString ShownText(TMessageKind, const QString&, const QString& AText) const { return AText; }
    // What a test undoes once the login has gone, while the global state still stands.
    virtual void AfterLogOut() {}

    // Runs the connection module through the logins of AScript and waits for the first one's
    // windows.
    bool LogIn(std::deque<std::optional<TLoginInput>> AScript) {
        frontEnd.script = std::move(AScript);
        network = std::make_unique<TdmNetwork>(std::make_unique<TcpClientComponent>(), frontEnd);
        network->DataModuleCreate();
        return waitFor([&] { return network->State() == TdmNetwork::TState::LoggedIn && frontEnd.session; });
    }

    TfrmMain& main() const { return *frontEnd.session->MainWindow(); }

    // Moves the system's pointer off the shown main window and waits for the leave that makes, so
    // that only the test's pointer moves over the window. Resting over the view, the system's
    // pointer sends moves and leaves of its own: the option windows open at it and cover the view,
    // and the window mapping under it reports where it is.
    bool RestSystemPointerOutside() {
        const QPoint rest = main().screen()->geometry().topLeft() + QPoint(20, 20);
        if (main().frameGeometry().contains(rest))
            return false;
        LeaveCounter leaves;
        main().windowHandle()->installEventFilter(&leaves);
        const bool inside = main().geometry().contains(QCursor::pos());
        QCursor::setPos(rest);
        const bool rested = waitFor([&] { return QCursor::pos() == rest && (!inside || leaves.Count > 0); });
        main().windowHandle()->removeEventFilter(&leaves);
        return rested;
    }

    WindowFrontEnd frontEnd;
    std::unique_ptr<TdmNetwork> network;
    QStringList dialogs;
    std::optional<GlobalTestState> globals;
};
