#pragma once

#include "platform/bound_method.h"

class TMulBlock;

// A method bound to an object, taking the record it is told about. Two values are equal when they
// name the same method of the same object, which is how a handler is found again to unregister
// it.
using TMulBlockChanged = TBoundMethod<TMulBlock*>;
