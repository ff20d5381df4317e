#pragma once

#include <cstdint>

// Map sizes in blocks run from 1 to kMaxMapBlocks - 1 per side, so that every cell coordinate
// (eight cells a block) fits in 16 bits. The connection module, the game resources and the
// landscape each refuse other sizes.
constexpr int kMaxMapBlocks = 8192;

constexpr bool IsValidMapSize(uint16_t AWidth, uint16_t AHeight) {
    return AWidth > 0 && AHeight > 0 && AWidth < kMaxMapBlocks && AHeight < kMaxMapBlocks;
}

// Raises std::invalid_argument naming the size when IsValidMapSize refuses it.
void RequireValidMapSize(uint16_t AWidth, uint16_t AHeight);
