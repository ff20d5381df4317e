/*
 * Overrides one style hint, the password character, and gives a line edit a style of its own that
 * does so.
 */
#include "ui/common/password_char_style.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyleFactory>

int TPasswordCharStyle::styleHint(StyleHint AHint, const QStyleOption* AOption, const QWidget* AWidget,
                                  QStyleHintReturn* AReturn) const {
    if (AHint == SH_LineEdit_PasswordCharacter)
        return '*';
    return QProxyStyle::styleHint(AHint, AOption, AWidget, AReturn);
}

void UsePasswordCharStyle(QLineEdit& AEdit, QObject& AOwner) {
    // QProxyStyle takes ownership of its base style, so it gets a fresh one of the same name, not
    // the application's shared object.
    auto* style = new TPasswordCharStyle(QStyleFactory::create(QApplication::style()->name()));
    style->setParent(&AOwner);
    AEdit.setStyle(style);
    AEdit.setEchoMode(QLineEdit::Password);
}
