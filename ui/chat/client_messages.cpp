/*
 * Turns the server's client messages into changes of the clients list, chat lines and hook calls,
 * and the user's input into packets for the Send hook. OnClientHandlingPacket reads a sub-id byte,
 * then that message's fields in stream order. Arrivals, departures and chat text end in
 * AddChatLine, which marks the caption while the chat is hidden. The access level is read and set
 * only through the hooks.
 */
#include "ui/chat/client_messages.h"

#include "net/client_packets.h"
#include "platform/enhanced_memory_stream.h"
#include "platform/message_dialog.h"
#include "ui/main_window/frm_main_components.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QTreeWidget>
#include <utility>

namespace {

const QString kSystem = QStringLiteral("System");
const QString kAccessCaption = QStringLiteral("Изменён уровень доступа");

enum TChatColumn { kTime = 0, kSender = 1, kMessage = 2 };

QString received(const QByteArray& ABytes) {
    return QString::fromUtf8(ABytes);
}

// Qt's long time format names the time zone; the chat shows the time of day only.
QString longTime(const QTime& ATime) {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // "HH:mm:ss t" becomes "HH:mm:ss " here, and trimmed() then drops the space left at the end.
    format.remove(QLatin1Char('t'));
    return ATime.toString(format.trimmed());
}

} // namespace

// FUsernameBytes is taken from FHooks after the move, so FHooks must stay declared before it in
// the class.
TClientMessages::TClientMessages(TfrmMainComponents& AComponents, THooks AHooks, QObject* AParent)
    : QObject(AParent), FComponents(AComponents), FHooks(std::move(AHooks)),
      FUsernameBytes(FHooks.Username.toUtf8()) {
    // Only Now has a fallback; the other callbacks are invoked unchecked, and an empty
    // std::function throws when called.
    if (!FHooks.Now)
        FHooks.Now = [] { return QDateTime::currentDateTime(); };
    TfrmMainComponents& c = FComponents;
    c.lblChatHeaderCaption->setTextFormat(Qt::PlainText);
    c.lblChatHeaderCaption->installEventFilter(this);
    // An item view gets its mouse events on the viewport, so a filter on vstChat itself would miss
    // the clicks.
    c.vstChat->viewport()->installEventFilter(this);
    connect(c.edChat, &QLineEdit::returnPressed, this, [this] { edChatKeyPress(); });
    connect(c.mnuGoToClient, &QAction::triggered, this, [this] { mnuGoToClientClick(); });
    connect(c.lbClients, &QListWidget::itemDoubleClicked, this, [this] { mnuGoToClientClick(); });
}

void TClientMessages::OnClientHandlingPacket(TEnhancedMemoryStream& ABuffer) {
    QListWidget* clients = FComponents.lbClients;
    switch (ABuffer.ReadByte()) {
    case 0x01: {
        const QByteArray name = ABuffer.ReadStringNull();
        clients->addItem(received(name));
        // The login's own name joins the list without a chat line. Raw bytes are compared, since
        // decoding can turn different malformed names into the same text.
        if (name != FUsernameBytes)
            AddChatLine(kSystem, QStringLiteral("Пользователь \"%1\" зашол.").arg(received(name)));
        break;
    }
    case 0x02: {
        const QByteArray name = ABuffer.ReadStringNull();
        const QList<QListWidgetItem*> found = clients->findItems(received(name), Qt::MatchExactly);
        // Deleting an item also takes it out of the list. One match goes per message, so a name
        // listed twice stays once.
        if (!found.isEmpty())
            delete found.front();
        if (name != FUsernameBytes)
            AddChatLine(kSystem, QStringLiteral("Пользователь \"%1\" отключился.").arg(received(name)));
        break;
    }
    case 0x03:
        clients->clear();
        // The names run to the end of the payload with no count before them; an empty payload
        // leaves the list empty.
        while (ABuffer.GetPosition() < ABuffer.GetSize())
            clients->addItem(received(ABuffer.ReadStringNull()));
        break;
    case 0x04: {
        // Separate statements fix the reading order, x before y; the order in which call arguments
        // are evaluated is unspecified.
        const uint16_t x = ABuffer.ReadWord();
        const uint16_t y = ABuffer.ReadWord();
        FHooks.SetViewPosition(x, y);
        break;
    }
    case 0x05: {
        const QByteArray sender = ABuffer.ReadStringNull();
        const QByteArray message = ABuffer.ReadStringNull();
        AddChatLine(received(sender), received(message));
        break;
    }
    case 0x07:
        OnAccessLevel(ABuffer);
        break;
    default:
        // Other sub-ids are not the client's; the framing drops the rest.
        break;
    }
}

void TClientMessages::OnAccessLevel(TEnhancedMemoryStream& ABuffer) {
    // The level byte comes first, and UpdateWriteMap reads on from there, even when the level is
    // unchanged.
    const auto level = TAccessLevel(ABuffer.ReadByte());
    FHooks.UpdateWriteMap(ABuffer);
    FHooks.RequestRepaint();
    if (level != FHooks.AccessLevel()) {
        FHooks.SetAccessLevel(level);
        if (level == TAccessLevel::alNone) {
            ShowMessageDialog(TMessageKind::Warning, kAccessCaption,
                              QStringLiteral("Ваш аккаунт был заблокирован."));
            FHooks.Disconnect();
        } else {
            FHooks.ApplyAccessLevel();
            ShowMessageDialog(
                TMessageKind::Warning, kAccessCaption,
                QStringLiteral("Ваш уровень был изменён на %1.").arg(GetAccessLevelString(level)));
        }
    }
    // Reached on each path, after Disconnect too, so this object must still exist when that hook
    // returns.
    FHooks.NotifyAccessListeners(level);
}

void TClientMessages::AddChatLine(const QString& ASender, const QString& AMessage) {
    QTreeWidget* chat = FComponents.vstChat;
    auto* line = new QTreeWidgetItem(chat);
    line->setText(kTime, longTime(FHooks.Now().time()));
    line->setText(kSender, ASender);
    line->setText(kMessage, AMessage);
    if (ASender == kSystem) {
        QFont italic = chat->font();
        italic.setItalic(true);
        line->setFont(kTime, italic);
        line->setFont(kMessage, italic);
        italic.setBold(true);
        line->setFont(kSender, italic);
    }
    // takeTopLevelItem hands over ownership, hence the delete. A 31st line pushes out item 0,
    // while the new line at the end stays valid for the scroll.
    while (chat->topLevelItemCount() > kMaxChatLines)
        delete chat->takeTopLevelItem(0);
    chat->scrollToItem(line);
    // isHidden looks at the panel's own state; isVisible would also be false while the whole
    // window is hidden.
    if (FComponents.pnlChat->isHidden())
        SetAttention(true);
}

void TClientMessages::SetAttention(bool AMarked) {
    FAttention = AMarked;
    QLabel* caption = FComponents.lblChatHeaderCaption;
    QFont font = caption->font();
    font.setBold(AMarked);
    font.setItalic(AMarked);
    caption->setFont(font);
    QPalette palette = caption->palette();
    // The unmarked colour comes from the parent, because the caption's own palette may still hold
    // the red.
    palette.setColor(QPalette::WindowText,
                     AMarked ? QColor(Qt::red)
                             : caption->parentWidget()->palette().color(QPalette::WindowText));
    caption->setPalette(palette);
}

void TClientMessages::lblChatHeaderCaptionClick() {
    TfrmMainComponents& c = FComponents;
    if (!c.pnlChat->isHidden()) {
        c.pnlChat->hide();
        c.spChat->hide();
        return;
    }
    c.spChat->show();
    c.pnlChat->show();
    SetAttention(false);
    c.edChat->setFocus();
}

bool TClientMessages::eventFilter(QObject* AWatched, QEvent* AEvent) {
    TfrmMainComponents& c = FComponents;
    if (AWatched == c.lblChatHeaderCaption) {
        QFont font = c.lblChatHeaderCaption->font();
        switch (AEvent->type()) {
        case QEvent::MouseButtonRelease:
            lblChatHeaderCaptionClick();
            return true;
        case QEvent::Enter:
        case QEvent::Leave:
            font.setUnderline(AEvent->type() == QEvent::Enter);
            c.lblChatHeaderCaption->setFont(font);
            break;
        default:
            break;
        }
    } else if (AWatched == c.vstChat->viewport() && AEvent->type() == QEvent::MouseButtonRelease) {
        c.edChat->setFocus();
    }
    return QObject::eventFilter(AWatched, AEvent);
}

void TClientMessages::edChatKeyPress() {
    QLineEdit* edit = FComponents.edChat;
    if (edit->text().isEmpty())
        return;
    // No chat line is added here; the text shows up when a 0x05 message brings it back.
    FHooks.Send(std::make_unique<TChatMessagePacket>(edit->text().toUtf8()));
    edit->clear();
}

void TClientMessages::mnuGoToClientClick() {
    QListWidgetItem* selected = FComponents.lbClients->currentItem();
    // The current item can be deselected, so being current is not enough to name a target.
    if (selected && selected->isSelected())
        FHooks.Send(std::make_unique<TGotoClientPosPacket>(selected->text().toUtf8()));
}
