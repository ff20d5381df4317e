#pragma once

#include "ui/radar/selection_source.h"

#include <algorithm>
#include <vector>

// Tells its listeners of a picked item as the select tool does, walking a copy since a listener
// removes itself. Header only: the tests of ui/ use it.
class FakeSelectionSource : public TSelectionSource {
public:
    void AddSelectionListener(const TSelectionListener& AListener) override {
        if (std::find(listeners.begin(), listeners.end(), AListener) == listeners.end())
            listeners.push_back(AListener);
    }
    void RemoveSelectionListener(const TSelectionListener& AListener) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), AListener), listeners.end());
    }
    void ActivateSelectTool() override { ++activations; }

    void Select(TWorldItem* AItem) {
        const std::vector<TSelectionListener> copy = listeners;
        for (const TSelectionListener& listener : copy)
            listener(AItem);
    }

    std::vector<TSelectionListener> listeners;
    int activations = 0;
};
