/*
 * Looks a preview up in a bounded cache and, on a miss, decodes and scales the art; ids without
 * art are stored too.
 */
#include "render/tile_preview_cache.h"

#include "gamedata/art.h"
#include "gamedata/art_provider.h"

TTilePreviewCache::TTilePreviewCache(TArtProvider* AArt) : FArt(AArt), FPreviews(kCapacity) {}

const QImage* TTilePreviewCache::Preview(int32_t AListID) {
    if (const QImage* cached = FPreviews.object(AListID))
        return cached->isNull() ? nullptr : cached;
    auto preview = std::make_unique<QImage>();
    if (FArt && FArt->Exists(AListID)) {
        const std::unique_ptr<TArt> art = FArt->GetArt(AListID);
        if (!art->Graphic.isNull())
            *preview = art->Graphic.scaled(kSide, kSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // The cache owns the image once inserted. Each entry has the default cost of 1, so kCapacity
    // counts pictures, and a later insert may delete this one.
    QImage* kept = preview.release();
    FPreviews.insert(AListID, kept);
    return kept->isNull() ? nullptr : kept;
}
