#pragma once

#include "render/screen_entry.h"

#include <cstdint>
#include <vector>

// The terrain entries of the draw list by cell, so that re-preparing a changed cell and its
// neighbours need not walk the list from its start. It holds entries as they were listed when it
// was built; the owner drops it whenever an entry joins or leaves the list. Moving entries within
// their cell (a re-sort after a change of altitude) keeps it valid.
class TScreenCellIndex {
public:
    // Indexes the list that starts at AHead. The index is usable only when the list runs in cell
    // order (by X, then Y), shows each cell's terrain at most once and its cells lie close enough
    // for a grid of bounded size; otherwise every look-up must walk the list.
    void Build(PScreenEntry AHead);
    bool Usable() const { return FUsable; }

    // The terrain entry of cell (AX, AY); null when the list shows none.
    PScreenEntry Terrain(int32_t AX, int32_t AY) const;
    // The terrain entry of a cell shortly before (AX, AY) in cell order, so that every entry up to
    // it lies in a cell before (AX, AY); null when none is listed close by.
    PScreenEntry Before(int32_t AX, int32_t AY) const;

    size_t BytesHeld() const {
        return FCells.capacity() * sizeof(PScreenEntry) + FTerrain.capacity() * sizeof(TTerrain);
    }

private:
    bool Inside(int32_t AX, int32_t AY) const {
        return AX >= FLeft && AX < FLeft + FColumns && AY >= FTop && AY < FTop + FRows;
    }
    size_t CellOf(int32_t AX, int32_t AY) const {
        return size_t(AX - FLeft) * size_t(FRows) + size_t(AY - FTop);
    }

    bool FUsable = false;
    int32_t FLeft = 0;
    int32_t FTop = 0;
    int32_t FColumns = 0;
    int32_t FRows = 0;
    // In cell order: column by column, each from its top row down.
    std::vector<PScreenEntry> FCells;
    // Scratch of Build, kept for the next one.
    struct TTerrain {
        PScreenEntry Entry;
        int32_t X, Y;
    };
    std::vector<TTerrain> FTerrain;
};
