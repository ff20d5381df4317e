#pragma once

#include <QString>

class TWorldItem;

// The status bar's text for the hover item, with its tile id and altitude as the item reports
// them (a previewed cell shows the preview); empty for none.
QString TileInfoText(const TWorldItem* AItem);
