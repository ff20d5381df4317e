#pragma once

#include "gamedata/art.h"
#include "world/item.h"
#include <QString>
