#pragma once

#include <functional>

class QObject;
class TfrmBoundaries;
class TfrmFilter;
class TfrmMainComponents;
class TfrmVirtualLayer;
struct TDrawListFilterSettings;
struct TMapViewSwitches;

// The view switches of the main window's tool bar and menus, each bound to the command that
// the user gives (an action's triggered, tbStatics' clicked), never to a change of its checked
// state: restoring the stored settings runs none of them. Qt toggles a checkable control before
// its command arrives, so the effects only follow the new state.
class TViewSwitchTable {
public:
    struct THooks {
        // Rebuild the draw list now (BuildScreenEntries).
        std::function<void()> Rebuild;
        std::function<void()> MarkFilterStale;
        // Set FRepaintNeeded.
        std::function<void()> RequestRepaint;
        // The texture manager's UseAnims.
        std::function<void(bool AUseAnims)> SetUseAnims;
    };

    // Connects every switch of AComponents, with AContext as the receiver.
    static void Connect(TfrmMainComponents& AComponents, QObject* AContext, THooks AHooks);

    // The switches that the map view follows as they are now; the virtual layer's only with its
    // window.
    static TMapViewSwitches Switches(const TfrmMainComponents& AComponents, const TfrmVirtualLayer* ALayer);
    // What the map view filters by: the altitude range of the boundaries window, the filter
    // window's test while tbFilter is down, and the walk marks.
    static TDrawListFilterSettings Filters(const TfrmMainComponents& AComponents,
                                           const TfrmBoundaries* ABoundaries, const TfrmFilter* AFilter);
};
