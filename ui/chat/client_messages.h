#pragma once

#include "net/access_level.h"
#include "net/packet.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QWidget;
class TEnhancedMemoryStream;
class TfrmMainComponents;

// The clients list, the chat and the server's client messages ($0C) of the main window: who is
// connected, chat lines, the server moving the view, and access-level changes with their dialogs.
// Names and chat text are shown as plain text.
class TClientMessages : public QObject {
public:
    struct THooks {
        std::function<void(std::unique_ptr<TPacket>)> Send;
        // The account of this login, and the access level as the connection module holds it.
        QString Username;
        std::function<TAccessLevel()> AccessLevel;
        std::function<void(TAccessLevel)> SetAccessLevel;
        std::function<void(uint16_t AX, uint16_t AY)> SetViewPosition;
        // Reads the write areas that follow the level.
        std::function<void(TEnhancedMemoryStream&)> UpdateWriteMap;
        std::function<void()> RequestRepaint;
        std::function<void()> ApplyAccessLevel;
        std::function<void()> Disconnect;
        std::function<void(TAccessLevel)> NotifyAccessListeners;
        // Local wall-clock time of a new chat line; empty: now.
        std::function<QDateTime()> Now;
    };

    static constexpr int kMaxChatLines = 30;

    TClientMessages(TfrmMainComponents& AComponents, THooks AHooks, QObject* AParent);

    // The receiver of $0C; the stream holds the payload.
    void OnClientHandlingPacket(TEnhancedMemoryStream& ABuffer);
    void AddChatLine(const QString& ASender, const QString& AMessage);
    // The header's click: shows or hides the chat.
    void lblChatHeaderCaptionClick();
    // A line arrived that the hidden chat has not shown.
    bool AttentionMarked() const { return FAttention; }

private:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void OnAccessLevel(TEnhancedMemoryStream& ABuffer);
    void SetAttention(bool AMarked);
    void edChatKeyPress();
    void mnuGoToClientClick();

    TfrmMainComponents& FComponents;
    THooks FHooks;
    QByteArray FUsernameBytes;
    bool FAttention = false;
};
