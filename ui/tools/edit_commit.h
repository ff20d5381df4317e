#pragma once

#include "ui/tools/edit_preview.h"
#include "ui/tools/undo_ring.h"
#include "world/edit_packets.h"

#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

class TLandscape;
class TPacket;
class TScreenBuffer;
class TWorldItem;
class TWorldItemList;

// The elevate tool's options, as its option window holds them.
struct TElevateOptions {
    enum class TMode { Raise, Lower, Set };
    TMode Mode = TMode::Raise;
    int32_t Value = 0;
    // A random 0 .. RandomHeightRange - 1 added to terrain cells, never to statics.
    bool RandomHeight = false;
    int32_t RandomHeightRange = 0;
};

// What a commit asks of the main window. Every hook must be set.
struct TEditCommitHooks {
    // Takes over a packet for the server; it never runs the event loop, so the items of a commit
    // stay valid while it sends.
    std::function<void(std::unique_ptr<TPacket>)> Send;
    std::function<TElevateOptions()> ElevateOptions;
    // The move tool's offset in cells.
    std::function<QPoint()> MoveOffset;
    // The hue selected in the hue window.
    std::function<uint16_t()> SelectedHue;
};

// Turns an edit of the tools into packets for the server, and appends the packet that reverses
// each to an undo group in the order they are sent. Nothing changes in the map here: the server
// sends every change back. Preview statics are never targets of a change; the draw tool inserts
// them.
class TEditCommit {
public:
    using TPacketList = TUndoRing::TPacketList;

    // The landscape, the draw list, the virtual tiles and the random source outlive the commit.
    TEditCommit(TLandscape& ALandscape, TScreenBuffer& ABuffer, const TWorldItemList& AVirtualTiles,
                std::mt19937& ARandom, TEditCommitHooks AHooks);

    // Whether a change may name the item: editable, and no preview static.
    static bool IsTarget(const TWorldItem& AItem);

    // The draw tool: every previewed cell of AGhostRect that may be edited (x outer, y inner), then
    // every preview static on a writable cell, first to last.
    void CommitDraw(const TCellRect& AGhostRect, TPacketList& AGroup);
    // The shown items inside ARect that may be changed, in draw order.
    std::vector<TWorldItem*> AreaTargets(const TCellRect& ARect) const;
    // Moves, elevates, deletes or hues each target in order; other tools send nothing.
    void CommitTargets(TEditTool ATool, const std::vector<TWorldItem*>& ATargets, TPacketList& AGroup);
    // The wheel: the item's altitude by ASteps. Terrain keeps its stored tile and starts from its
    // stored altitude, so that a previewed cell is restored by the reverse.
    void CommitWheel(TWorldItem& AItem, int32_t ASteps, TPacketList& AGroup);

private:
    void Elevate(TWorldItem& AItem, const TElevateOptions& AOptions, TPacketList& AGroup);
    void Add(TEditPackets APackets, TPacketList& AGroup);

    TLandscape& FLandscape;
    TScreenBuffer& FBuffer;
    const TWorldItemList& FVirtualTiles;
    std::mt19937& FRandom;
    TEditCommitHooks FHooks;
};
