#include "render/screen_entry.h"

#include "render/gl_text.h"
#include "render/material.h"
#include "world/normals.h"

#include <utility>

TScreenEntry::TScreenEntry() = default;

TScreenEntry::~TScreenEntry() {
    ReleaseResources();
}

void TScreenEntry::ReleaseResources() {
    if (TexMaterial)
        std::exchange(TexMaterial, nullptr)->DelRef();
    if (Material)
        std::exchange(Material, nullptr)->DelRef();
    Normals.reset();
    Text.reset();
}

void TScreenEntry::Reset() {
    ReleaseResources();
    ScreenRect = {};
    DrawQuad = {};
    RealQuad = {};
    LineWidths = {};
    Lines = {};
    Item = nullptr;
    State = 0;
    Highlighted = false;
    HueOverride = false;
    CheckRealQuad = false;
    Translucent = false;
    WalkRestriction = 0;
    Next = nullptr;
    WatchedBlock = nullptr;
}
