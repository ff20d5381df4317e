#pragma once

#include "world/static_item.h"

// The draw tool's preview of a static; the draw order treats it as a static.
class TGhostTile : public TStaticItem {
public:
    using TStaticItem::TStaticItem;
};
