/*
 * Maps an access level to a fixed display word.
 */
#include "net/access_level.h"

QString GetAccessLevelString(TAccessLevel AAccessLevel) {
    switch (AAccessLevel) {
    case TAccessLevel::alNone:
        return QStringLiteral("None");
    case TAccessLevel::alViewer:
        return QStringLiteral("Viewer");
    case TAccessLevel::alNormal:
        return QStringLiteral("Normal");
    case TAccessLevel::alAdministrator:
        return QStringLiteral("Administrator");
    }
    // A byte such as 3 matches no case and ends here.
    return QString();
}
