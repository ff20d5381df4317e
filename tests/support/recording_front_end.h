/*
 * Lets connection code run without real windows: plain QObjects stand for the login dialog and the
 * main window, and flags for the other parts. A test sets script, onCancel and failGameResources
 * beforehand, then reads calls and the state fields. Ensuring, showing or hiding the status window
 * changes only flags and adds nothing to calls.
 */
#pragma once

#include "net/network_front_end.h"
#include "platform/enhanced_memory_stream.h"

#include <QObject>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// Stands for the windows and game data of a login: records every call in order and answers the
// login dialog from a script (a value is an OK with those entries, an empty entry a cancel).
class RecordingFrontEnd : public TNetworkFrontEnd {
public:
    void CreateLoginDialog() override {
        calls << QStringLiteral("CreateLoginDialog");
        loginDialog = std::make_unique<QObject>();
    }
    bool ExecLoginDialog(TLoginInput& AInput) override {
        calls << QStringLiteral("ExecLoginDialog");
        ++loginDialogRuns;
        // An exhausted script cancels as well, so front() is never called on an empty deque. With
        // one login followed by an empty entry, the first run returns true and every later one
        // false.
        if (script.empty() || !script.front()) {
            if (!script.empty())
                script.pop_front();
            // Runs while the dialog still exists, and gets null if none was created. AInput stays
            // untouched on a cancel.
            if (onCancel)
                onCancel(loginDialog.get());
            return false;
        }
        AInput = *script.front();
        script.pop_front();
        return true;
    }
    void FreeLoginDialog() override {
        calls << QStringLiteral("FreeLoginDialog");
        loginDialog.reset();
    }
    QObject* LoginDialog() const override { return loginDialog.get(); }

    void EnsureStatusWindow() override { statusExists = true; }
    bool StatusWindowVisible() const override { return statusVisible; }
    void SetStatusText(const QString& AText) override {
        statusText = AText;
        calls << QStringLiteral("Status:") + AText;
    }
    void ShowStatusWindow() override { statusVisible = true; }
    void HideStatusWindow() override { statusVisible = false; }
    void RepaintStatusWindow() override { calls << QStringLiteral("RepaintStatusWindow"); }
    void BeginModalWait() override {
        calls << QStringLiteral("BeginModalWait");
        modalWait = true;
    }
    void EndModalWait() override {
        // Only an open wait is logged, so a repeated call leaves no second entry.
        if (modalWait)
            calls << QStringLiteral("EndModalWait");
        modalWait = false;
    }

    void CreateGameResources(const QString& ADataDir) override {
        calls << QStringLiteral("CreateGameResources:") + ADataDir;
        // Throws after the call is logged but before the flag is set, so gameResources doesn't
        // report resources that failed to load.
        if (failGameResources)
            throw std::runtime_error("cannot open art.mul");
        gameResources = true;
    }
    void CreateLandscape(uint16_t AWidth, uint16_t AHeight) override {
        calls << QStringLiteral("CreateLandscape:%1x%2").arg(AWidth).arg(AHeight);
        landscape = true;
    }
    void UpdateWriteMap(TEnhancedMemoryStream& AStream) override {
        writeAreaCount = AStream.ReadWord();
        calls << QStringLiteral("UpdateWriteMap:%1").arg(writeAreaCount);
    }
    void CreateWindows() override {
        calls << QStringLiteral("CreateWindows");
        mainWindow = std::make_unique<QObject>();
    }
    void ShowMainWindow() override { calls << QStringLiteral("ShowMainWindow"); }
    QObject* MainWindow() const override { return mainWindow.get(); }
    void FreeSession() override {
        // Logged only when there is something to free: a second call in a row, or one after a
        // failed first CreateGameResources, adds no entry.
        if (mainWindow || gameResources || landscape)
            calls << QStringLiteral("FreeSession");
        mainWindow.reset();
        gameResources = landscape = false;
    }
    void RejectModalDialogs() override { calls << QStringLiteral("RejectModalDialogs"); }

    std::deque<std::optional<TLoginInput>> script;
    std::function<void(QObject*)> onCancel;
    QStringList calls;
    std::unique_ptr<QObject> loginDialog;
    std::unique_ptr<QObject> mainWindow;
    QString statusText;
    bool statusExists = false;
    bool statusVisible = false;
    bool modalWait = false;
    bool gameResources = false;
    bool landscape = false;
    bool failGameResources = false;
    // Stays -1 until UpdateWriteMap runs, which tells no call apart from a count of 0.
    int writeAreaCount = -1;
    int loginDialogRuns = 0;
};
