#include "app/main_window_selection_source.h"

#include <algorithm>

void TMainWindowSelectionSource::AddSelectionListener(const TSelectionListener& AListener) {
    if (std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
        FListeners.push_back(AListener);
}

void TMainWindowSelectionSource::RemoveSelectionListener(const TSelectionListener& AListener) {
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

void TMainWindowSelectionSource::ActivateSelectTool() {
    // The select tool comes with the main window's tools; until then nothing switches.
}
