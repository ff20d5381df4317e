#pragma once

#include <QString>

// The per-user configuration folder: the user's configuration location, then the application
// name, created when missing; the executable's folder when the system names no such location.
// Always ends with a path separator.
QString UserConfigDir();
