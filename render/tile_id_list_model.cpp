/*
 * Serves a vector of list ids as a flat table of three columns. The ids are the only row data
 * kept, and each cell's text is derived from its id on request. SetIds and Append wrap their
 * changes in the model's reset and insert notifications, which attached views rely on to stay in
 * step. A drag reduces the selected cells to distinct rows and packs their ids with EncodeTileIds.
 */
#include "render/tile_id_list_model.h"

#include "gamedata/art_provider.h"
#include "gamedata/mul_text.h"
#include "gamedata/tiledata_provider.h"
#include "platform/cp1251.h"
#include "render/tile_id_mime.h"

#include <QMimeData>
#include <algorithm>

TTileIdListModel::TTileIdListModel(const TTiledataProvider* ATiledata, QObject* AParent)
    : QAbstractTableModel(AParent), FTiledata(ATiledata) {}

void TTileIdListModel::SetIds(std::vector<int32_t> AIds) {
    beginResetModel();
    FIds = std::move(AIds);
    endResetModel();
}

void TTileIdListModel::Append(const std::vector<int32_t>& AIds) {
    // With nothing to add, the range below would end before it starts (5 rows held: 5 to 4), which
    // beginInsertRows does not accept.
    if (AIds.empty())
        return;
    // The last row is inclusive: 3 ids added to 5 rows announce 5 to 7. This has to run while FIds
    // still has its old size.
    beginInsertRows({}, int(FIds.size()), int(FIds.size() + AIds.size()) - 1);
    FIds.insert(FIds.end(), AIds.begin(), AIds.end());
    endInsertRows();
}

int TTileIdListModel::RowOf(int64_t AID) const {
    // The comparison is made in 64 bits, so an AID outside the 32-bit range matches nothing
    // instead of being cut down to some other id.
    const auto it = std::find(FIds.begin(), FIds.end(), AID);
    return it == FIds.end() ? -1 : int(it - FIds.begin());
}

QString TTileIdListModel::IdText(int32_t AListID) {
    // Static numbers count from their own zero: list id $4010 reads "$10", just as terrain $10
    // does, so the text alone does not identify a row.
    const int64_t number =
        AListID < TArtProvider::kFirstStaticID ? AListID : int64_t(AListID) - TArtProvider::kFirstStaticID;
    return QLatin1Char('$') + QString::number(number, 16).toUpper();
}

int TTileIdListModel::rowCount(const QModelIndex& AParent) const {
    // A valid parent is a cell, and cells have no children; only the root has rows.
    return AParent.isValid() ? 0 : int(FIds.size());
}

int TTileIdListModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : ColumnCount;
}

QVariant TTileIdListModel::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid() || AIndex.row() >= int(FIds.size()))
        return {};
    const int32_t id = FIds[size_t(AIndex.row())];
    switch (ARole) {
    case kListIdRole:
        // Answered for whichever column is asked, so the id can be read from any cell of the row.
        return id;
    case Qt::DisplayRole:
        if (AIndex.column() == ColumnID)
            return IdText(id);
        if (AIndex.column() == ColumnName && FTiledata)
            return CP1251ToUTF8(TrimMulText(FTiledata->GetTileData(id)->TileName));
        return {};
    case Qt::TextAlignmentRole:
        return AIndex.column() == ColumnName ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant TTileIdListModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return {};
    switch (ASection) {
    case ColumnID:
        return QStringLiteral("ID");
    case ColumnTile:
        return QStringLiteral("Тайл");
    case ColumnName:
        return QStringLiteral("Название");
    default:
        return {};
    }
}

Qt::ItemFlags TTileIdListModel::flags(const QModelIndex& AIndex) const {
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TTileIdListModel::mimeTypes() const {
    return {QLatin1String(kTileIdMimeType)};
}

QMimeData* TTileIdListModel::mimeData(const QModelIndexList& AIndexes) const {
    // The indexes come in selection order, one per cell: each row once, from the top down.
    std::vector<int> rows;
    for (const QModelIndex& index : AIndexes)
        if (index.isValid() && index.row() < int(FIds.size()))
            rows.push_back(index.row());
    // Sorting comes first because unique drops only neighbouring repeats: cells of rows 4, 2, 4, 2
    // become rows 2, 4.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<int32_t> ids;
    ids.reserve(rows.size());
    for (const int row : rows)
        ids.push_back(FIds[size_t(row)]);
    // The caller takes ownership of the returned object.
    auto* data = new QMimeData;
    data->setData(QLatin1String(kTileIdMimeType), EncodeTileIds(ids));
    return data;
}
