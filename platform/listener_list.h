#pragma once

#include <algorithm>
#include <vector>

// Listeners that other objects register, each at most once (compared with ==), and that are told
// the last registered first.
template <class TListener> class TListenerList {
public:
    // Unless it is registered already.
    void Add(const TListener& AListener) {
        if (std::find(FItems.begin(), FItems.end(), AListener) == FItems.end())
            FItems.push_back(AListener);
    }
    void Remove(const TListener& AListener) {
        const auto found = std::find(FItems.begin(), FItems.end(), AListener);
        if (found != FItems.end())
            FItems.erase(found);
    }
    const std::vector<TListener>& Items() const { return FItems; }

    // Calls ATell with each listener, the last registered first (see below).
    template <class TTell> void TellReversed(TTell ATell) const {
        TellReversed(ATell, [] { return true; });
    }
    // Calls ATell with each listener, the last registered first, while AGoOn() holds. It works on
    // a copy: a listener may register or remove one, itself too, while it is told.
    template <class TTell, class TGoOn> void TellReversed(TTell ATell, TGoOn AGoOn) const {
        const std::vector<TListener> listeners = FItems;
        for (auto listener = listeners.rbegin(); listener != listeners.rend() && AGoOn(); ++listener)
            ATell(*listener);
    }

private:
    std::vector<TListener> FItems;
};
