#pragma once

// The stack of the tile page (group tree, splitter, tile list, splitter, random box) as numbers, in
// pixels of the page, with the rules that move the two splitters: the auto-hide of the group tree
// and of the random list, and the placement that keeps the tile list at its minimum height.
// The widgets are read into it, a rule runs, and the result is written back.
struct TTilePageLayout {
    static constexpr int kSplitterHeight = 5;
    static constexpr int kDisabledSplitterHeight = 1;
    static constexpr int kTileListMinimumHeight = 64;
    // Where a disabled splitter waits: under the group tree's top, or below the random box.
    static constexpr int kGroupParkOffset = 4;
    static constexpr int kTileParkOffset = 3;
    // The random box's height when it is shown with no remembered place.
    static constexpr int kDefaultRandomBoxHeight = 150;

    struct TSplitter {
        int Top = 0;
        int Height = kSplitterHeight;
        bool Enabled = true;
    };

    // The two settings items: checked, and the splitter position each remembers while its list
    // is hidden (0: none).
    bool AutoHideGroupList = true;
    int GroupListTag = 0;
    bool AutoHideRandomList = true;
    int RandomListTag = 0;

    TSplitter GroupSplitter;
    TSplitter TileSplitter;
    bool GroupsVisible = true;
    // The random list with the preset box and buttons.
    bool RandomListVisible = true;

    // The group tree's top and the random box's bottom edge.
    int GroupsTop = 0;
    int RandomBoxBottom = 0;
    // False while the page has not been given its size: the splitters are parked and kept within
    // their limits only once it has, so that a size that is not yet the page's own does not
    // squeeze the stored places.
    bool Placed = true;

    // AAnyBoxChecked: the tile list shows all terrain or statics rather than groups.
    void AutoHideGroupListClick(bool AAnyBoxChecked);
    // ARandomChecked: the draw tool draws from the random list; AWithSender: run by a user's change
    // rather than by the window's show or restore.
    void AutoHideRandomListClick(bool ARandomChecked, bool AWithSender);
    void GroupListMoved();
    void TileListMoved();
    void PageResized();

private:
    static void SetLook(TSplitter& ASplitter);
};
