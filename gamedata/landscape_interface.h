#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class TGameResourceManager;

// The landscape of a login as the game resource manager sees it: something it owns and destroys.
// The landscape itself lives in a higher layer, which implements this and installs the factory
// that builds it. Its destructor runs after the providers are gone and must not touch them.
class ILandscape {
public:
    virtual ~ILandscape();
};

// Builds the landscape of a map AWidth x AHeight blocks for a manager whose providers all exist.
using TLandscapeFactory = std::function<std::unique_ptr<ILandscape>(TGameResourceManager& AResources,
                                                                    uint16_t AWidth, uint16_t AHeight)>;

// Installed once by the start-up; an empty factory uninstalls it.
void SetLandscapeFactory(TLandscapeFactory AFactory);
const TLandscapeFactory& LandscapeFactory();
