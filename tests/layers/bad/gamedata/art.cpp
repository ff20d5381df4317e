#include "gamedata/art.h"

#include "world/landscape.h"
