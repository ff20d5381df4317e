/*
 * Paints one cell at a time: the style's background first, then either the preview with its
 * optional marker or the text. The tile column takes its list id from the model and its images
 * from FSources, whose parts are each checked before use, so a missing one just leaves its layer
 * out. The fixed row height suits a view that assumes uniform rows.
 */
#include "ui/tiles/tile_row_delegate.h"

#include "gamedata/art_provider.h"
#include "render/tile_id_list_model.h"
#include "render/tile_preview_cache.h"
#include "world/bit_set.h"

#include <QApplication>
#include <QPainter>

TTileRowDelegate::TTileRowDelegate(TTileRowSources ASources, QObject* AParent)
    : QStyledItemDelegate(AParent), FSources(std::move(ASources)) {}

void TTileRowDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                             const QModelIndex& AIndex) const {
    QStyleOptionViewItem option = AOption;
    // Fills the copy with the model's text, font and alignment for this index, which the text
    // branch below draws from.
    initStyleOption(&option, AIndex);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The row's background first, the selection colour included: the art's transparent parts
    // show it.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, APainter, widget);

    const QRect cell = option.rect;
    if (AIndex.column() == TTileIdListModel::ColumnTile) {
        const int32_t id = AIndex.data(TTileIdListModel::kListIdRole).toInt();
        if (const QImage* preview = FSources.Previews ? FSources.Previews->Preview(id) : nullptr)
            APainter->drawImage(cell, *preview);
        // Terrain ids lie below kFirstStaticID and give a negative number, so they are never
        // looked up in the bit set.
        const int64_t number = int64_t(id) - TArtProvider::kFirstStaticID;
        if (number >= 0 && FSources.LightSourceTiles && FSources.LightSourceTiles->Get(uint64_t(number)))
            if (const QImage* marker = FSources.LightSourceMarker ? FSources.LightSourceMarker() : nullptr)
                APainter->drawImage(QRect(cell.right() - kMarkerSide + 1, cell.bottom() - kMarkerSide + 1,
                                          kMarkerSide, kMarkerSide),
                                    *marker);
        return;
    }

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The painter is shared with the cells painted next, so the font and pen are put back
    // afterwards.
    APainter->save();
    APainter->setFont(option.font);
    APainter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect =
        AIndex.column() == TTileIdListModel::ColumnName ? cell.adjusted(kNameIndent, 0, 0, 0) : cell;
    APainter->drawText(textRect, int(option.displayAlignment) | Qt::TextWordWrap, option.text);
    APainter->restore();
}

QSize TTileRowDelegate::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const {
    return {QStyledItemDelegate::sizeHint(AOption, AIndex).width(), kRowHeight};
}
