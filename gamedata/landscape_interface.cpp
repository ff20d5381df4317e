/*
 * Holds the installed landscape factory in a function-local static, which exists from its first
 * use, whatever the start-up order.
 */
#include "gamedata/landscape_interface.h"

namespace {

TLandscapeFactory& factory() {
    static TLandscapeFactory instance;
    return instance;
}

} // namespace

ILandscape::~ILandscape() = default;

void SetLandscapeFactory(TLandscapeFactory AFactory) {
    factory() = std::move(AFactory);
}

const TLandscapeFactory& LandscapeFactory() {
    return factory();
}
