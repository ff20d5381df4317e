#pragma once

#include <QProxyStyle>

class QLineEdit;

// Qt echoes passwords as bullets; the program's password fields show asterisks.
class TPasswordCharStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint AHint, const QStyleOption* AOption, const QWidget* AWidget,
                  QStyleHintReturn* AReturn) const override;
};

// Makes AEdit a password field that echoes "*". The style becomes a child of AOwner, the field's
// window: a window frees its children in the order they were made, so, called after the field is
// made, the style goes after it.
void UsePasswordCharStyle(QLineEdit& AEdit, QObject& AOwner);
