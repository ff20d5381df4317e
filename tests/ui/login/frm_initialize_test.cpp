#include "ui/login/frm_initialize.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class StatusWindow : public ::testing::Test {
protected:
    void SetUp() override {
        other.resize(100, 100);
        other.show();
        form.SetWindowActivator([this](QWidget* w) { activations.push_back(w); });
        form.show();
    }
    void TearDown() override { QApplication::setActiveWindow(nullptr); }

    void makeActive(QWidget* w) {
        QApplication::setActiveWindow(w);
        ASSERT_EQ(QApplication::activeWindow(), w);
    }

    QWidget other;
    TfrmInitialize form;
    std::vector<QWidget*> activations;
};

TEST_F(StatusWindow, ACloseRequestIsRefused) {
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());

    QCloseEvent event;
    QApplication::sendEvent(&form, &event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(StatusWindow, HasNoCloseButtonAndTheCaption) {
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Пожалуйста подождите ..."));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblStatus")), form.lblStatus);
}

// Steps: 'b' begin, 'e' end, 'm'/'o' make the main/other window active, 'x' make none active,
// 'd' free the main window.
struct WaitRow {
    const char* steps;
    // Activations in order: 'f' the status window, 'm' main, 'o' other.
    const char* activations;
    bool waiting;
};

const WaitRow kWaitRows[] = {
    {"mb", "f", true},      {"mbe", "fm", false},
    {"mbobe", "fm", false}, // the window of the first begin is kept
    {"e", "", false},       // an end without a begin does nothing
    {"mbee", "fm", false},  {"mbeobe", "fmfo", false},
    {"xbe", "f", false},  // nothing was active: nothing to give the focus back to
    {"mbde", "f", false}, // the remembered window was freed during the wait
};

TEST_F(StatusWindow, WaitingModeSequences) {
    for (const WaitRow& row : kWaitRows) {
        SCOPED_TRACE(row.steps);
        auto freeable = std::make_unique<QWidget>();
        freeable->show();
        QWidget* first = freeable.get();
        activations.clear();

        for (const char* step = row.steps; *step; ++step) {
            switch (*step) {
            case 'b':
                form.BeginModalWait();
                break;
            case 'e':
                form.EndModalWait();
                break;
            case 'm':
                makeActive(first);
                break;
            case 'o':
                makeActive(&other);
                break;
            case 'x':
                QApplication::setActiveWindow(nullptr);
                break;
            case 'd':
                freeable.reset();
                break;
            }
        }

        std::string seen;
        for (QWidget* w : activations)
            seen += w == &form ? 'f' : w == first ? 'm' : w == &other ? 'o' : '?';
        EXPECT_EQ(seen, row.activations);
        EXPECT_EQ(form.ModalWait(), row.waiting);
        // The mode blocks nobody: no window modality, and the others keep their input.
        EXPECT_EQ(form.windowModality(), Qt::NonModal);
        EXPECT_TRUE(other.isEnabled());
        form.EndModalWait();
    }
}

TEST_F(StatusWindow, StatusTextIsShownAsPlainLines) {
    form.SetStatusText(QStringLiteral("Сервер на обслуживании\r\n<b>10</b> минут"));
    EXPECT_EQ(form.lblStatus->text(), QStringLiteral("Сервер на обслуживании\n<b>10</b> минут"));
    EXPECT_EQ(form.lblStatus->textFormat(), Qt::PlainText);
}

} // namespace
