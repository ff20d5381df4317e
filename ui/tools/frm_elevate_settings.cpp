/*
 * Offers three exclusive ways to change an altitude, with one number that serves them all, and an
 * optional random height. The window only holds the choices; ElevateOptionsOf turns them into a
 * TElevateOptions. The one link between controls is that changing the random range also switches
 * the random height on.
 */
#include "ui/tools/frm_elevate_settings.h"

#include "ui/tools/edit_commit.h"
#include "ui/tools/option_controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QSpinBox>

TfrmElevateSettings::TfrmElevateSettings(QWidget* AOwner) : TfrmToolWindow(AOwner) {
    setObjectName(QStringLiteral("frmElevateSettings"));
    setWindowTitle(QStringLiteral("Изменение высоты"));

    rbRaise = new QRadioButton(QStringLiteral("Поднять"), this);
    rbRaise->setObjectName(QStringLiteral("rbRaise"));
    rbRaise->setChecked(true);
    rbLower = new QRadioButton(QStringLiteral("Опустить"), this);
    rbLower->setObjectName(QStringLiteral("rbLower"));
    rbSet = new QRadioButton(QStringLiteral("Задать"), this);
    rbSet->setObjectName(QStringLiteral("rbSet"));
    seZ = MakeSpinEdit(this, "seZ", -128, 127, 1);
    cbRandomHeight = new QCheckBox(QStringLiteral("Добавить к высоте (случ.)"), this);
    cbRandomHeight->setObjectName(QStringLiteral("cbRandomHeight"));
    seRandomHeight = MakeSpinEdit(this, "seRandomHeight", 0, 100, 0);

    auto* layout = new QGridLayout(this);
    layout->addWidget(rbRaise, 0, 0);
    layout->addWidget(rbLower, 1, 0);
    layout->addWidget(rbSet, 2, 0);
    layout->addWidget(seZ, 1, 1);
    layout->addWidget(cbRandomHeight, 3, 0);
    layout->addWidget(seRandomHeight, 3, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected after the field has its starting value, so cbRandomHeight begins unchecked.
    connect(seRandomHeight, &QSpinBox::valueChanged, this, [this] { seRandomHeightChange(); });
}

void TfrmElevateSettings::seRandomHeightChange() {
    // Runs on every change of the number, even back to 0, so only the check box itself turns the
    // option off; unchecking it keeps the number.
    cbRandomHeight->setChecked(true);
}

TElevateOptions ElevateOptionsOf(const TfrmElevateSettings* AWindow) {
    TElevateOptions options;
    if (!AWindow)
        return options;
    // Raise is the fallback and needs no test of its own: the radio buttons exclude each other, so
    // it applies when neither of the other two is checked.
    options.Mode = AWindow->rbLower->isChecked() ? TElevateOptions::TMode::Lower
                   : AWindow->rbSet->isChecked() ? TElevateOptions::TMode::Set
                                                 : TElevateOptions::TMode::Raise;
    // The direction is carried by Mode alone: lowering by 5 gives Lower with 5, not -5.
    options.Value = AWindow->seZ->value();
    options.RandomHeight = AWindow->cbRandomHeight->isChecked();
    options.RandomHeightRange = AWindow->seRandomHeight->value();
    return options;
}
