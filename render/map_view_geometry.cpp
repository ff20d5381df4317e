/*
 * Takes a radius from the view's diagonal, then cuts each of the four sides separately at the
 * map's edges.
 */
#include "render/map_view_geometry.h"

#include <cmath>

TVisibleRange TVisibleRange::Of(const TMapViewGeometry& AGeometry, int32_t ACellWidth, int32_t ACellHeight) {
    TVisibleRange range;
    const double w = AGeometry.Width;
    const double h = AGeometry.Height;
    range.RangeRadius = int32_t(std::trunc(std::sqrt(w * w + h * h) / iso::kCellSize));
    const int32_t r = range.RangeRadius;
    const int32_t x = AGeometry.CenterX;
    const int32_t y = AGeometry.CenterY;
    range.LowOffsetX = x - r < 0 ? -x : -r;
    range.LowOffsetY = y - r < 0 ? -y : -r;
    // The last cell is the size minus 1: centre 95, radius 10 and 100 cells give 100 - 95 - 1 = 4.
    range.HighOffsetX = x + r < ACellWidth ? r : ACellWidth - x - 1;
    range.HighOffsetY = y + r < ACellHeight ? r : ACellHeight - y - 1;
    range.RangeX = range.HighOffsetX - range.LowOffsetX;
    range.RangeY = range.HighOffsetY - range.LowOffsetY;
    return range;
}
