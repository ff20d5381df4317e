#pragma once

#include <QStringView>

// Equality that ignores the case of the ASCII letters only, as the program's XML files compare
// their element, attribute and preset names; every other character must match exactly.
inline bool SameIgnoringAsciiCase(QStringView ALeft, QStringView ARight) {
    if (ALeft.size() != ARight.size())
        return false;
    for (qsizetype i = 0; i < ALeft.size(); ++i) {
        char16_t a = ALeft[i].unicode();
        char16_t b = ARight[i].unicode();
        if (a >= u'A' && a <= u'Z')
            a = char16_t(a + (u'a' - u'A'));
        if (b >= u'A' && b <= u'Z')
            b = char16_t(b + (u'a' - u'A'));
        if (a != b)
            return false;
    }
    return true;
}
