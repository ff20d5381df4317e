#include "ui/main_window/frm_about.h"

#include <QCoreApplication>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// AParent owns the label and deletes it; the caller still has to put it into a layout.
QLabel* label(QWidget* AParent, const char* AName, const QString& AText = {}) {
    auto* made = new QLabel(AText, AParent);
    made->setObjectName(QLatin1String(AName));
    return made;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* AParent)
    : QDialog(AParent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("О программе Vellmar+"));

    auto* layout = new QVBoxLayout(this);
    // The dialog takes exactly the size its content asks for, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* top = new QHBoxLayout;
    pnlTitle = new QFrame(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFrameShape(QFrame::StyledPanel);
    auto* title = new QVBoxLayout(pnlTitle);
    lblTitle = label(pnlTitle, "lblTitle", QStringLiteral("UO Vellmar+"));
    QFont big = lblTitle->font();
    big.setPixelSize(29);
    big.setBold(true);
    lblTitle->setFont(big);
    lblTitle->setAlignment(Qt::AlignHCenter);
    title->addWidget(lblTitle);
    lblVersion = label(pnlTitle, "lblVersion");
    lblVersion->setAlignment(Qt::AlignRight);
    title->addWidget(lblVersion);
    lblCopyright = label(pnlTitle, "lblCopyright");
    lblCopyright->setAlignment(Qt::AlignHCenter);
    title->addWidget(lblCopyright);
    top->addWidget(pnlTitle, 1);
    lblData1 = label(this, "lblData1", QStringLiteral("Редактор карт\nдля нескольких\nпользователей"));
    lblData1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    top->addWidget(lblData1);
    layout->addLayout(top);

    Label7 = label(this, "Label7", QStringLiteral("Написано на C++20 с Qt 6 и OpenGL."));
    layout->addWidget(Label7);
    Label5 = label(this, "Label5", QStringLiteral("Использованные компоненты:"));
    layout->addWidget(Label5);
    Label6 = label(this, "Label6", QStringLiteral("  Qt 6 (Widgets, OpenGL, Network, XML)\n  zlib"));
    layout->addWidget(Label6);
    Label3 = label(this, "Label3",
                   QStringLiteral("Ultima Online является товарным знаком Electronic Arts Inc. Эта программа "
                                  "не связана с владельцами игры и не одобрена ими."));
    // A wrapping label has no firm width of its own; the fixed width settles where the lines
    // break, and the height follows from that.
    Label3->setWordWrap(true);
    Label3->setFixedWidth(360);
    layout->addWidget(Label3);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });

    FormCreate();
}

void TfrmAbout::FormCreate() {
    // Read once, while the dialog is being made: the application's version must be set before
    // then.
    lblVersion->setText(QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()));
    lblCopyright->setText(QStringLiteral("© 2024 Vellmar developers"));
}

void TfrmAbout::btnCloseClick() {
    close();
}

void TfrmAbout::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    // Both centres are rounded down: a 400 by 300 dialog on a free area of 1920 by 1080 at (0, 0)
    // goes to (959 - 199, 539 - 149), that is (760, 390). Without a screen the dialog stays where
    // it is.
    if (QScreen* where = screen())
        move(where->availableGeometry().center() - rect().center());
}
