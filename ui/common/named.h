#pragma once

#include <QLatin1String>

// Gives an object the name by which the tests, the stored settings and the style find it, and
// returns it, so that a component is made and named in one expression.
template <class T> T* named(T* AObject, const char* AName) {
    AObject->setObjectName(QLatin1String(AName));
    return AObject;
}
