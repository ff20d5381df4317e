/*
 * Formats one line of text about an item by its kind: a virtual tile shows only its position,
 * terrain adds an id, and a static adds an id and a hue.
 */
#include "ui/tools/tile_info_text.h"

#include "world/static_item.h"
#include "world/world_item.h"

namespace {

// Gives upper-case digits without a prefix, so 6699 becomes 1A2B; the templates supply the $.
QString hex(int64_t AValue) {
    return QString::number(AValue, 16).toUpper();
}

} // namespace

QString TileInfoText(const TWorldItem* AItem) {
    if (!AItem)
        return {};
    switch (AItem->Kind()) {
    case TWorldItemKind::Virtual:
        return QStringLiteral("Виртуальный слой: X: %1, Y: %2, Z: %3")
            .arg(AItem->X())
            .arg(AItem->Y())
            .arg(AItem->GetZ());
    case TWorldItemKind::MapCell:
        return QStringLiteral("Рельеф ID: $%1, X: %2, Y: %3, Z: %4")
            .arg(hex(AItem->GetTileID()))
            .arg(AItem->X())
            .arg(AItem->Y())
            .arg(AItem->GetZ());
    case TWorldItemKind::Static:
        break;
    }
    // Only statics get past the switch, which is what makes this cast valid; a new kind needs a
    // case that returns.
    const auto* item = static_cast<const TStaticItem*>(AItem);
    return QStringLiteral("Статика ID: $%1, X: %2, Y: %3, Z: %4, Цвет: $%5")
        .arg(hex(item->GetTileID()))
        .arg(item->X())
        .arg(item->Y())
        .arg(item->GetZ())
        .arg(hex(item->Hue()));
}
