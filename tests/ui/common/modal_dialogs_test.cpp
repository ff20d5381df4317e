#include "ui/common/modal_dialogs.h"

#include "platform/message_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

// A counted modal loop, run the way the windows run theirs; true when it ended as a cancel.
struct CountedLoop {
    const char* name;
    int depth; // counted loops open at once
    std::function<bool(QWidget& AWindow)> run;
};

void PrintTo(const CountedLoop& ALoop, std::ostream* AOut) {
    *AOut << ALoop.name;
}

bool runMenu(QWidget& AParent) {
    QMenu menu(&AParent);
    menu.addAction(QStringLiteral("Удалить"));
    TModalLoopGuard guard;
    return menu.exec(QPoint(20, 20)) == nullptr;
}

const CountedLoop kLoops[] = {
    {"PopupMenu", 1, runMenu},
    // The login dialog's own calls: the static helpers build their dialogs inside.
    {"InputDialog", 1,
     [](QWidget& AWindow) {
         TModalLoopGuard guard;
         bool ok = true;
         QInputDialog::getText(&AWindow, QStringLiteral("Профиль"), QStringLiteral("Имя:"), QLineEdit::Normal,
                               QStringLiteral("admin"), &ok);
         return !ok;
     }},
    // The replaceable prompt, with the toolkit's dialog when nothing replaces it.
    {"InputQuery", 1,
     [](QWidget&) {
         return !InputQuery(QStringLiteral("New Location"),
                            QStringLiteral("Enter the name of the new location:"))
                     .has_value();
     }},
    {"FolderDialog", 1,
     [](QWidget& AWindow) {
         TModalLoopGuard guard;
         return QFileDialog::getExistingDirectory(&AWindow, QString(), QDir::tempPath(),
                                                  QFileDialog::ShowDirsOnly)
             .isEmpty();
     }},
    // The box the message-dialog hook shows.
    {"MessageBox", 1,
     [](QWidget&) {
         QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), QStringLiteral("Нет связи"),
                         QMessageBox::Ok);
         TModalLoopGuard guard;
         return box.exec() != QMessageBox::Ok;
     }},
    // A menu inside a dialog: the dialog's loop can only return after the menu's.
    {"MenuOfADialog", 2,
     [](QWidget& AWindow) {
         QDialog dialog(&AWindow);
         bool menuCancelled = false;
         QTimer::singleShot(0, &dialog, [&] { menuCancelled = runMenu(dialog); });
         return ExecModal(dialog) == QDialog::Rejected && menuCancelled;
     }},
};

class RejectModalDialogsTest : public ::testing::TestWithParam<CountedLoop> {};

TEST_P(RejectModalDialogsTest, EndsTheLoopAsACancel) {
    const CountedLoop& loop = GetParam();
    QWidget window;
    std::optional<bool> cancelled;
    QTimer::singleShot(0, &window, [&] { cancelled = loop.run(window); });

    // Called again and again like the connection module does, once every loop of the row runs.
    QTimer rejecter;
    QObject::connect(&rejecter, &QTimer::timeout, [&] {
        if (ModalLoopDepth() >= loop.depth)
            RejectModalDialogs();
    });
    rejecter.start(10);

    // Hiding ends the loops some other way, so that a miss fails the test instead of hanging it.
    bool stuck = false;
    QTimer::singleShot(5000, &window, [&] {
        stuck = true;
        for (QWidget* widget : QApplication::topLevelWidgets())
            widget->hide();
    });

    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelled.has_value(); }, 10000));
    EXPECT_FALSE(stuck) << "the loop outlived the rejection";
    EXPECT_TRUE(*cancelled);
    EXPECT_EQ(ModalLoopDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(CountedLoops, RejectModalDialogsTest, ::testing::ValuesIn(kLoops),
                         [](const ::testing::TestParamInfo<CountedLoop>& AInfo) {
                             return std::string(AInfo.param.name);
                         });

TEST(InputQuery, AnInstalledHandlerAnswersInsideAModalLoopCount) {
    int depthSeen = -1;
    QStringList seen;
    auto previous =
        SetInputQueryHandler([&](const QString& caption, const QString& prompt, const QString& initial) {
            depthSeen = ModalLoopDepth();
            seen << caption << prompt << initial;
            return std::optional<QString>(QStringLiteral("Бухта"));
        });
    EXPECT_EQ(InputQuery(QStringLiteral("New Location"), QStringLiteral("Name:")), QStringLiteral("Бухта"));
    EXPECT_EQ(depthSeen, 1);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("New Location"), QStringLiteral("Name:"), QString()}));
    EXPECT_EQ(ModalLoopDepth(), 0);
    SetInputQueryHandler(std::move(previous));
}

} // namespace
