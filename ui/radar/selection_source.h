#pragma once

#include "platform/bound_method.h"

class TWorldItem;

// The main window's picking from the map view as the area editors use it: a listener is told the
// next item the user selects with the select tool.
class TSelectionSource {
public:
    // A method of an object, told the picked item; compared by object and method.
    using TSelectionListener = TBoundMethod<TWorldItem*>;

    virtual ~TSelectionSource() = default;
    // Registers a listener unless that method of that object is registered already.
    virtual void AddSelectionListener(const TSelectionListener& AListener) = 0;
    virtual void RemoveSelectionListener(const TSelectionListener& AListener) = 0;
    // Switches the main window to the select tool and brings it to the front.
    virtual void ActivateSelectTool() = 0;
};
