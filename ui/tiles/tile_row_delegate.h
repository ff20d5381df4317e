#pragma once

#include <QStyledItemDelegate>
#include <functional>

class QImage;
class TBitSet;
class TTilePreviewCache;

// What the rows of a tile list are painted from; each part may be missing.
struct TTileRowSources {
    TTilePreviewCache* Previews = nullptr;
    // By static number: the statics that carry the light-source marker.
    const TBitSet* LightSourceTiles = nullptr;
    std::function<const QImage*()> LightSourceMarker;
};

// Paints the rows of every tile list, 44 pixels high: the ID and the name as the model gives them,
// and in the tile column the tile's preview stretched over the cell, with the light-source marker
// in its bottom right 24 x 24 square for a listed static. Previews are decoded only for the rows
// that are painted.
class TTileRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 44;
    static constexpr int kMarkerSide = 24;
    static constexpr int kNameIndent = 4;

    explicit TTileRowDelegate(TTileRowSources ASources, QObject* AParent = nullptr);

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

private:
    TTileRowSources FSources;
};
