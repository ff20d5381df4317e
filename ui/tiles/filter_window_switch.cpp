/*
 * Decides when the filter window is shown or hidden, from the filter action, mouse moves over the
 * button, focus on the tile list and the mouse entering the map view. The automatic paths act only
 * while a window is set, and those that show it also need the action checked. The window's lock
 * brackets the automatic changes around the tile list and the map view.
 */
#include "ui/tiles/filter_window_switch.h"

#include "ui/tiles/frm_filter.h"

#include <QAction>
#include <QEvent>
#include <QWidget>
#include <utility>

TFilterWindowSwitch::TFilterWindowSwitch(TFilterWindowSwitchContext AContext, QObject* AParent)
    : QObject(AParent), FContext(std::move(AContext)) {
    if (FContext.acFilter)
        connect(FContext.acFilter, &QAction::triggered, this, [this] { acFilterExecute(); });
    if (FContext.tbFilter) {
        // Without tracking, Qt sends mouse moves only while a button is held down.
        FContext.tbFilter->setMouseTracking(true);
        FContext.tbFilter->installEventFilter(this);
    }
    if (FContext.vdtTiles)
        FContext.vdtTiles->installEventFilter(this);
}

void TFilterWindowSwitch::SetFilterWindow(TfrmFilter* AWindow) {
    frmFilter = AWindow;
}

void TFilterWindowSwitch::acFilterExecute() {
    if (frmFilter) {
        if (FContext.acFilter->isChecked()) {
            frmFilter->show();
            frmFilter->SetLocked(false);
        } else {
            frmFilter->hide();
        }
    }
    if (FContext.MarkFilterStale)
        FContext.MarkFilterStale();
}

void TFilterWindowSwitch::tbFilterMouseMove() {
    if (frmFilter && FContext.acFilter->isChecked() && frmFilter->isHidden())
        frmFilter->show();
}

void TFilterWindowSwitch::vdtTilesEnter() {
    // A locked window is in the middle of an automatic change, so focus arriving then must not
    // show it again.
    if (!frmFilter || !FContext.acFilter->isChecked() || !frmFilter->isHidden() || frmFilter->Locked())
        return;
    frmFilter->SetLocked(true);
    frmFilter->show();
    if (FContext.MainWindow)
        FContext.MainWindow->activateWindow();
    frmFilter->SetLocked(false);
}

void TFilterWindowSwitch::MapViewMouseEnter() {
    if (!frmFilter || !frmFilter->isVisible())
        return;
    frmFilter->SetLocked(true);
    frmFilter->hide();
    frmFilter->SetLocked(false);
}

bool TFilterWindowSwitch::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == FContext.tbFilter && AEvent->type() == QEvent::MouseMove)
        tbFilterMouseMove();
    else if (AWatched == FContext.vdtTiles && AEvent->type() == QEvent::FocusIn)
        vdtTilesEnter();
    // The events are only observed: the base returns false and the widgets still handle them.
    return QObject::eventFilter(AWatched, AEvent);
}
