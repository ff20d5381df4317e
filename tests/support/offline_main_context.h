#pragma once

#include "net/access_level.h"
#include "ui/main_window/frm_main.h"

#include <QString>

class TLandscape;

// The context of a main window made without a login over ALandscape: a normal user, the program's
// folder ADir with the settings folder inside it, and a fixed random seed.
inline TfrmMainContext OfflineMainContext(TLandscape* ALandscape, const QString& ADir) {
    TfrmMainContext context;
    context.Landscape = ALandscape;
    context.AccessLevel = [] { return TAccessLevel::alNormal; };
    context.AppDir = ADir;
    context.ConfigDir = ADir + QStringLiteral("/cfg");
    context.RandomSeed = 1;
    return context;
}
