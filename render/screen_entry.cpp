/*
 * Manages what a draw-list entry owns: two material references, a label, and the heap blocks of
 * normals and grid lines. Releasing parks those two blocks in spare slots, from which MakeNormals
 * and MakeGrid take them back before they allocate. The destructor, Reset and ReleaseHeld all go
 * through ReleaseResources. The count of geometry rewrites is one number shared by all entries.
 */
#include "render/screen_entry.h"

#include "render/gl_text.h"
#include "render/material.h"
#include "world/normals.h"

#include <atomic>
#include <utility>

namespace {

// Only "has it changed" matters: a plain load and store suffice, without a locked add per entry.
std::atomic<uint64_t> reshapes{0};

} // namespace

TScreenEntry::TScreenEntry() = default;

uint64_t TScreenEntry::ReshapeCount() {
    return reshapes.load(std::memory_order_relaxed);
}

void TScreenEntry::NoteReshaped() {
    reshapes.store(reshapes.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

TScreenEntry::~TScreenEntry() {
    ReleaseResources();
}

void TScreenEntry::ReleaseResources() {
    if (TexMaterial)
        std::exchange(TexMaterial, nullptr)->DelRef();
    if (Material)
        std::exchange(Material, nullptr)->DelRef();
    // Without the test, a second release in a row, as when Reset follows ReleaseHeld, would move
    // an empty pointer over the spare and free it.
    if (Normals)
        FSpareNormals = std::move(Normals);
    if (FGrid)
        FSpareGrid = std::move(FGrid);
    Text.reset();
}

size_t TScreenEntry::SideBytesHeld() const {
    return (Normals ? sizeof(TNormals) : 0) + (FSpareNormals ? sizeof(TNormals) : 0) +
           (FGrid ? sizeof(TGridLines) : 0) + (FSpareGrid ? sizeof(TGridLines) : 0);
}

const TGridLines& TScreenEntry::Grid() const {
    static const TGridLines none;
    return FGrid ? *FGrid : none;
}

TGridLines& TScreenEntry::MakeGrid() {
    if (!FGrid) {
        // A spare block still has the lines of its former use, hence the clearing; a grid already
        // in place is returned with its contents kept.
        FGrid = FSpareGrid ? std::move(FSpareGrid) : std::make_unique<TGridLines>();
        *FGrid = {};
    }
    return *FGrid;
}

TNormals& TScreenEntry::MakeNormals() {
    if (!Normals)
        Normals = FSpareNormals ? std::move(FSpareNormals) : std::make_unique<TNormals>();
    return *Normals;
}

void TScreenEntry::ReleaseHeld() {
    ReleaseResources();
}

void TScreenEntry::Reset() {
    ReleaseResources();
    Next = nullptr;
    Item = nullptr;
    WatchedBlock = nullptr;
    State = 0;
    Highlighted = false;
    HueOverride = false;
    CheckRealQuad = false;
    Translucent = false;
    ScreenRect = {};
    DrawQuad = {};
    WalkRestriction = 0;
    RealQuad = {};
}
