#pragma once

#include <QCache>
#include <QImage>
#include <cstdint>
#include <memory>

class TArtProvider;

// The tile column's pictures: a tile's art decoded without hue and stretched to 44 x 44 the first
// time a row of it is painted, then kept. Transparent pixels stay transparent, so a row's own
// background (the selection colour too) shows through. Bounded: about 23 MB at most.
class TTilePreviewCache {
public:
    static constexpr int kSide = 44;
    static constexpr int kCapacity = 3000;

    // Without art every preview is missing.
    explicit TTilePreviewCache(TArtProvider* AArt);

    // The preview of AListID, null when the art file has none. Valid until the next call.
    const QImage* Preview(int32_t AListID);
    // Whether AListID has been decoded and is still kept.
    bool Holds(int32_t AListID) const { return FPreviews.contains(AListID); }

private:
    TArtProvider* FArt;
    // An entry without art is kept as a null image, so it is looked up once.
    QCache<int32_t, QImage> FPreviews;
};
