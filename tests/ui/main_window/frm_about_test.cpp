/*
 * Builds the about box on its own, checks the names, version and captions it shows, and checks
 * that its close button ends a modal run.
 */
#include "ui/main_window/frm_about.h"

#include "ui/common/modal_dialogs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(AboutBox, NamesTheProgramAndItsVersion) {
    const QString previous = QCoreApplication::applicationVersion();
    // The box is built while the version is 1.2.3 and read after the old one is back, so the label
    // must keep its text from construction.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    TfrmAbout about;
    QCoreApplication::setApplicationVersion(previous);
    EXPECT_EQ(about.objectName(), QStringLiteral("frmAbout"));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе Vellmar+"));
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("UO Vellmar+"));
    EXPECT_TRUE(about.lblTitle->font().bold());
    EXPECT_EQ(about.lblTitle->font().pixelSize(), 29);
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version 1.2.3"));
    EXPECT_FALSE(about.lblCopyright->text().isEmpty());
    EXPECT_EQ(about.btnClose->text(), QStringLiteral("Закрыть"));
}

TEST(AboutBox, CloseEndsTheModalShowing) {
    TfrmAbout about;
    // The zero timer fires once ExecModal runs its event loop; without it nothing would click the
    // button and the call would not return.
    QTimer::singleShot(0, &about, [&] { about.btnClose->click(); });
    ExecModal(about);
    EXPECT_FALSE(about.isVisible());
}

} // namespace
