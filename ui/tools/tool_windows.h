#pragma once

#include <QPointer>

class TfrmBoundaries;
class TfrmConfirmation;
class TfrmDrawSettings;
class TfrmElevateSettings;
class TfrmHueSettings;
class TfrmLightlevel;
class TfrmMoveSettings;
class TfrmVirtualLayer;

// The option windows of a login as the main window reaches them. They belong to the login's
// session windows; a window that is gone reads as null.
struct TToolWindows {
    QPointer<TfrmDrawSettings> frmDrawSettings;
    QPointer<TfrmMoveSettings> frmMoveSettings;
    QPointer<TfrmElevateSettings> frmElevateSettings;
    QPointer<TfrmBoundaries> frmBoundaries;
    QPointer<TfrmVirtualLayer> frmVirtualLayer;
    QPointer<TfrmLightlevel> frmLightlevel;
    // Its selected hue is what the draw and hue tools give to statics.
    QPointer<TfrmHueSettings> frmHueSettings{};
    // Asks before an edit of a dragged area.
    QPointer<TfrmConfirmation> frmConfirmation{};
};
