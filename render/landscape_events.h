#pragma once

#include <cstdint>
#include <functional>

class TMapCell;
class TScreenBuffer;
class TStaticItem;
struct TScreenEntry;
struct TVisibleRange;

// The draw-list side of the landscape's events: single cells and statics that the server changed
// get their entries re-sorted, re-prepared, inserted or removed without a rebuild. The main window
// adds the pipeline flags, the hover item and the repaint.
using TPrepareEntry = std::function<void(TScreenEntry& AEntry)>;

// After a change of ACell's tile or altitude: re-sorts and prepares its entry, then prepares the
// entries of seven of its neighbours; (x + 1, y + 1) keeps its geometry until the next rebuild.
// False (and nothing prepared) when no entry shows the cell.
bool RefreshCellEntries(TScreenBuffer& ABuffer, TMapCell& ACell, const TPrepareEntry& APrepare);

// After a change of AStatic's altitude: a new tie-break number, so that it sorts after its equals,
// then its entry moved and prepared. False when no entry shows it.
bool ElevateStaticEntry(TScreenBuffer& ABuffer, TStaticItem& AStatic, const TPrepareEntry& APrepare);

// After a change of AStatic's hue: prepares the first entry that shows it. False when there is none.
bool RefreshStaticEntry(TScreenBuffer& ABuffer, TStaticItem& AStatic, const TPrepareEntry& APrepare);

// True when the cell (AX, AY) lies in ARange around the view centre, both bounds included.
bool InVisibleRange(const TVisibleRange& ARange, int32_t ACenterX, int32_t ACenterY, uint16_t AX,
                    uint16_t AY);

// A static the server added: inside the visible range it gets a new tie-break number and a
// prepared entry at its place in draw order, whatever the statics and no-draw switches say (the
// next rebuild follows them again). Outside the range nothing changes; false then.
bool InsertStaticEntry(TScreenBuffer& ABuffer, TStaticItem& AStatic, const TVisibleRange& ARange,
                       int32_t ACenterX, int32_t ACenterY, const TPrepareEntry& APrepare);
