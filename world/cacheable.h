#pragma once

// What a cached object may implement to take part in its eviction: it may refuse it while it is
// still in use elsewhere, and it decides itself what happens when the cache lets it go. A cached
// object without it is always evictable and is freed by the cache.
class ICacheable {
public:
    virtual ~ICacheable() = default;
    // True when the object may leave the cache now.
    virtual bool CanBeRemoved() = 0;
    // Called in place of freeing the object when the cache releases it.
    virtual void RemoveFromCache() = 0;
};
