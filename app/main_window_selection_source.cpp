/*
 * Forwards listener and tool requests to a main window it does not own, so it must not be used
 * after that window is gone.
 */
#include "app/main_window_selection_source.h"

#include "ui/main_window/frm_main.h"

void TMainWindowSelectionSource::AddSelectionListener(const TSelectionListener& AListener) {
    FMain.AddSelectionListener(AListener);
}

void TMainWindowSelectionSource::RemoveSelectionListener(const TSelectionListener& AListener) {
    FMain.RemoveSelectionListener(AListener);
}

void TMainWindowSelectionSource::ActivateSelectTool() {
    FMain.ActivateSelectTool();
}
