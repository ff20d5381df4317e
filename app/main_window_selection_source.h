#pragma once

#include "ui/radar/selection_source.h"

#include <vector>

// The area editors' picking from the main window. For now it only keeps the listeners: the main
// window's select tool, which will tell them the picked item, and its own listener list are not
// there yet.
class TMainWindowSelectionSource : public TSelectionSource {
public:
    void AddSelectionListener(const TSelectionListener& AListener) override;
    void RemoveSelectionListener(const TSelectionListener& AListener) override;
    void ActivateSelectTool() override;

    const std::vector<TSelectionListener>& Listeners() const { return FListeners; }

private:
    std::vector<TSelectionListener> FListeners;
};
