#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

class TTiledataProvider;

// The rows of a tile list: one list id each (terrain number, or $4000 + static number), nothing
// else. The ID and name texts are made only when a view asks, that is for the rows it shows; the
// tile column is painted by the row delegate. Rows drag out as copies in the tile-id format.
class TTileIdListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { ColumnID = 0, ColumnTile = 1, ColumnName = 2, ColumnCount = 3 };
    static constexpr int kListIdRole = Qt::UserRole + 1;

    // The names come from ATiledata; without it the name column stays empty.
    explicit TTileIdListModel(const TTiledataProvider* ATiledata = nullptr, QObject* AParent = nullptr);

    // Replaces every row (one reset).
    void SetIds(std::vector<int32_t> AIds);
    // Appends rows at the end.
    void Append(const std::vector<int32_t>& AIds);
    const std::vector<int32_t>& Ids() const { return FIds; }
    int32_t IdAt(int ARow) const { return FIds[size_t(ARow)]; }
    // The first row holding AID, or -1.
    int RowOf(int64_t AID) const;

    // "$" and the terrain or static number in upper-case hexadecimal.
    static QString IdText(int32_t AListID);

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& AIndexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    const TTiledataProvider* FTiledata;
    std::vector<int32_t> FIds;
};
