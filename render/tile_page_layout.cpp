/*
 * Works out where the two splitters stand after a settings click, a drag or a resize. The click
 * methods set what is enabled and visible and remember or restore a position, then pass on to
 * GroupListMoved or TileListMoved. Those park a disabled splitter, or bring back a remembered
 * place and keep the splitter within its limits. Each limit depends on the other splitter's Top,
 * so the order of the calls matters.
 */
#include "render/tile_page_layout.h"

void TTilePageLayout::SetLook(TSplitter& ASplitter) {
    ASplitter.Height = ASplitter.Enabled ? kSplitterHeight : kDisabledSplitterHeight;
}

void TTilePageLayout::AutoHideGroupListClick(bool AAnyBoxChecked) {
    if (AutoHideGroupList) {
        const bool wasEnabled = GroupSplitter.Enabled;
        GroupSplitter.Enabled = !AAnyBoxChecked;
        GroupsVisible = GroupSplitter.Enabled;
        // Only a splitter that hides now is remembered: one hidden already sits at its parking
        // place, which would replace the place to come back to.
        if (!GroupSplitter.Enabled && wasEnabled)
            GroupListTag = GroupSplitter.Top;
    } else {
        // Restored here because GroupListMoved uses the remembered place only while auto-hide is
        // on.
        if (GroupListTag > 0)
            GroupSplitter.Top = GroupListTag;
        GroupListTag = 0;
        GroupSplitter.Enabled = true;
        GroupsVisible = true;
    }
    SetLook(GroupSplitter);
    GroupListMoved();
}

void TTilePageLayout::AutoHideRandomListClick(bool ARandomChecked, bool AWithSender) {
    if (AutoHideRandomList) {
        const bool wasEnabled = TileSplitter.Enabled;
        // Saved before TileListMoved parks the splitter and overwrites Top. A hide without a
        // sender leaves the earlier remembered place as it was.
        if (!ARandomChecked && AWithSender && wasEnabled)
            RandomListTag = TileSplitter.Top;
        TileSplitter.Enabled = ARandomChecked;
        RandomListVisible = ARandomChecked;
        // Shown again with no place remembered (the first start hid it without a sender): a
        // default height rather than a collapsed box.
        if (TileSplitter.Enabled && !wasEnabled && RandomListTag <= 0 && Placed)
            TileSplitter.Top = RandomBoxBottom - kDefaultRandomBoxHeight;
    } else {
        if (RandomListTag > 0)
            TileSplitter.Top = RandomListTag;
        RandomListTag = 0;
        TileSplitter.Enabled = true;
        RandomListVisible = true;
    }
    SetLook(TileSplitter);
    TileListMoved();
}

void TTilePageLayout::GroupListMoved() {
    if (AutoHideGroupList) {
        if (!GroupSplitter.Enabled) {
            if (Placed)
                GroupSplitter.Top = GroupsTop + kGroupParkOffset;
            return;
        }
        // The remembered place is used once and cleared, otherwise each later move would jump back
        // to it.
        if (GroupListTag > 0) {
            GroupSplitter.Top = GroupListTag;
            GroupListTag = 0;
        }
    }
    if (!GroupSplitter.Enabled || !Placed)
        return;
    // At or above the top the tree is collapsed to nothing, and the list limit is not applied.
    if (GroupSplitter.Top <= GroupsTop) {
        GroupSplitter.Top = GroupsTop;
        return;
    }
    // With the tile splitter at 400 and a height of 5 the limit is 400 - 5 - 64 = 331, so a
    // splitter at 350 goes to 330 and leaves the list 65 pixels.
    const int limit = TileSplitter.Top - GroupSplitter.Height - kTileListMinimumHeight;
    if (GroupSplitter.Top > limit)
        GroupSplitter.Top = limit - 1;
}

void TTilePageLayout::TileListMoved() {
    if (AutoHideRandomList) {
        if (!TileSplitter.Enabled) {
            if (Placed)
                TileSplitter.Top = RandomBoxBottom + kTileParkOffset;
            return;
        }
        if (RandomListTag > 0) {
            TileSplitter.Top = RandomListTag;
            RandomListTag = 0;
        }
    }
    if (!TileSplitter.Enabled || !Placed)
        return;
    // Dragged to the bottom edge, the splitter rests against it and the random box has no height
    // left.
    if (TileSplitter.Top + TileSplitter.Height >= RandomBoxBottom) {
        TileSplitter.Top = RandomBoxBottom - TileSplitter.Height;
        return;
    }
    // The mirror of the group limit: a group splitter at 100 with height 5 gives 169, so a tile
    // splitter at 150 goes to 170.
    const int limit = GroupSplitter.Top + GroupSplitter.Height + kTileListMinimumHeight;
    if (TileSplitter.Top < limit)
        TileSplitter.Top = limit + 1;
}

void TTilePageLayout::PageResized() {
    // The group splitter is fitted against the tile splitter's old place, then the tile splitter
    // against the group splitter's new one.
    GroupListMoved();
    TileListMoved();
}
