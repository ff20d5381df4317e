#pragma once

#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class TStaticItem;
class TWorldItem;
class TfrmFilter;
class TfrmHueSettings;
class TfrmVirtualLayer;

// What the grab menu works with. Windows that are gone read as null and their entries do nothing.
struct TGrabTileMenuContext {
    // The hover item, read when an entry runs.
    std::function<TWorldItem*()> CurrentTile;
    // Selects the tile list's first row holding a list id alone (no row: nothing changes).
    std::function<void(int32_t AListID)> SelectTile;
    std::function<TfrmHueSettings*()> HueSettings;
    std::function<TfrmFilter*()> FilterWindow;
    std::function<TfrmVirtualLayer*()> VirtualLayer;
    std::function<void()> MarkFilterStale;
    std::function<void()> MarkScreenStale;
    // The menu has closed and its entry, if one was chosen, has run.
    std::function<void()> Closed;
};

// The select tool's menu on a held item (pmGrabTileInfo): copy its tile to the tile list or its
// hue to the hue window, add either to the filter, or move the virtual layer to its altitude.
// It acts on the hover item of the moment an entry is chosen.
class TGrabTileMenu : public QObject {
    Q_OBJECT

public:
    TGrabTileMenu(TGrabTileMenuContext AContext, QWidget* AOwner);
    ~TGrabTileMenu() override;

    // Opens the menu at a screen position without a loop of its own, so that nothing waits on it.
    void Popup(const QPoint& AScreenPos);
    // From the menu's showing until its chosen entry has run: the view's leave must keep the hover
    // item, which Qt's own leave on opening the menu would clear.
    bool IsOpen() const { return FOpen; }

    void pmGrabTileInfoPopup();
    void mnuGrabTileIDClick();
    void mnuGrabHueClick();
    void mnuGrabFilterTileIDClick();
    void mnuGrabFilterHueClick();
    void mnuGrabVirtualLayerZClick();

    QMenu* pmGrabTileInfo;
    QAction* mnuGrabTileID;
    QAction* mnuGrabHue;
    QAction* mnuGrabFilterTileID;
    QAction* mnuGrabFilterHue;
    QAction* mnuGrabVirtualLayerZ;

private:
    TWorldItem* CurrentTile() const;
    // The hover item when it is a static (a ghost counts), else null.
    const TStaticItem* CurrentStatic() const;
    void AboutToHide();

    TGrabTileMenuContext FContext;
    bool FOpen = false;
};
