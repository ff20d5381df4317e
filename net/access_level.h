#pragma once

#include <QString>
#include <cstdint>

// The rights of an account, one byte on the wire. Any byte may arrive, so the type holds every
// value and callers compare numerically (editing above alViewer, administration above 254).
enum class TAccessLevel : uint8_t {
    alNone = 0,
    alViewer = 1,
    alNormal = 2,
    alAdministrator = 255,
};

// "None", "Viewer", "Normal" or "Administrator"; empty for any other value.
QString GetAccessLevelString(TAccessLevel AAccessLevel);
