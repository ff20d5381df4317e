#pragma once

#include "ui/radar/selection_source.h"

class TfrmMain;

// The area editors' picking from the main window: its selection listeners and its select tool.
class TMainWindowSelectionSource : public TSelectionSource {
public:
    explicit TMainWindowSelectionSource(TfrmMain& AMain) : FMain(AMain) {}

    void AddSelectionListener(const TSelectionListener& AListener) override;
    void RemoveSelectionListener(const TSelectionListener& AListener) override;
    void ActivateSelectTool() override;

private:
    TfrmMain& FMain;
};
