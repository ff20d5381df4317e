#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// One counting line of a tile-id list file ("T3", "S$10-$12"): terrain ('T') or static ('S') tile
// numbers First to Last, both included; empty when Last is below First.
struct TTileIdRange {
    char Kind = 'T';
    int32_t First = 0;
    int32_t Last = 0;
    bool operator==(const TTileIdRange&) const = default;
};

// Reads the lines of a tile-id list (lines end at CR LF, LF or a lone CR). Only lines starting with
// 'S' or 'T' count; the rest is a number or two numbers joined by a hyphen, read with ParseInteger.
// Lines that do not read this way are skipped.
std::vector<TTileIdRange> ParseTileIdList(const QByteArray& AText);
