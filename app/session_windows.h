#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class TfrmAbout;
class TfrmAccountControl;
class TfrmBoundaries;
class TfrmConfirmation;
class TfrmDrawSettings;
class TfrmEditAccount;
class TfrmElevateSettings;
class TfrmFilter;
class TfrmHueSettings;
class TfrmLargeScaleCommand;
class TfrmLightlevel;
class TfrmMain;
class TfrmMoveSettings;
class TfrmRadarMap;
class TfrmRegionControl;
class TMainWindowSelectionSource;
class TfrmVirtualLayer;
class TNetworkFrontEnd;

// Where the windows of a login take their files and random numbers from; empty: the program's
// own places (the executable's folder, UserConfigDir) and the tick count.
struct TSessionWindowOptions {
    QString AppDir;
    QString ConfigDir;
    std::optional<uint32_t> RandomSeed;
    // The status window that the radar download shows (the connection module's front end); none:
    // the download shows nothing.
    TNetworkFrontEnd* StatusWindow = nullptr;
};

// The windows of one login, made after the server accepted it from the game resources, the landscape
// and the connection module, in the order the connection module creates them.
//
// Ownership: this object alone deletes the windows of a login, in the reverse order of their
// creation, so the main window, made first, goes last. A window that is a Qt child of the main
// window (to stay above it) is therefore deleted before its parent, which then no longer holds it:
// no window is ever deleted twice. The login dialog and the status window are not session windows;
// the front end holds them for the whole program and frees them after the session.
class TSessionWindows {
public:
    // Needs GameResources with its landscape and dmNetwork; ResourceManager is optional.
    explicit TSessionWindows(const TSessionWindowOptions& AOptions = {});
    ~TSessionWindows();
    TSessionWindows(const TSessionWindows&) = delete;
    TSessionWindows& operator=(const TSessionWindows&) = delete;

    TfrmMain* MainWindow() const { return frmMain.get(); }
    TfrmRadarMap* RadarMap() const { return frmRadarMap.get(); }
    TfrmAbout* AboutBox() const { return frmAbout.get(); }
    TfrmRegionControl* RegionControl() const { return frmRegionControl.get(); }
    TfrmLargeScaleCommand* LargeScaleCommand() const { return frmLargeScaleCommand.get(); }
    TfrmAccountControl* AccountControl() const { return frmAccountControl.get(); }
    TfrmEditAccount* EditAccount() const { return frmEditAccount.get(); }
    // The main window's picking from the map as the area editors see it.

private:
    // In the order of their creation.
    std::unique_ptr<TfrmMain> frmMain;
    // No Qt parent: a task bar button of its own. Made right after the main window, since the
    // large-scale and region windows draw its image.
    std::unique_ptr<TfrmRadarMap> frmRadarMap;
    // Not a window: it lives as long as the windows that pick from the map.
    std::unique_ptr<TMainWindowSelectionSource> FSelectionSource;
    // The first window after the radar's: no Qt parent, so a task bar button of its own; its owner
    // window keeps it above the main window.
    std::unique_ptr<TfrmLargeScaleCommand> frmLargeScaleCommand;
    // No Qt parent either; it draws the radar's image, and its owner window keeps it above the
    // main window.
    std::unique_ptr<TfrmRegionControl> frmRegionControl;
    // No Qt parent, kept above the main window like the region window. Its editor follows the
    // region window's list, so both come after it; the editor is a Qt child of the account window.
    std::unique_ptr<TfrmAccountControl> frmAccountControl;
    std::unique_ptr<TfrmEditAccount> frmEditAccount;
    // Qt children of the main window.
    std::unique_ptr<TfrmConfirmation> frmConfirmation;
    std::unique_ptr<TfrmDrawSettings> frmDrawSettings;
    std::unique_ptr<TfrmMoveSettings> frmMoveSettings;
    std::unique_ptr<TfrmElevateSettings> frmElevateSettings;
    std::unique_ptr<TfrmHueSettings> frmHueSettings;
    std::unique_ptr<TfrmBoundaries> frmBoundaries;
    std::unique_ptr<TfrmFilter> frmFilter;
    std::unique_ptr<TfrmVirtualLayer> frmVirtualLayer;
    std::unique_ptr<TfrmLightlevel> frmLightlevel;
    std::unique_ptr<TfrmAbout> frmAbout;
};
