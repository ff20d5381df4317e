/*
 * Builds one row per hue at construction and answers the view's queries from those rows. Row r
 * shows hue r + 1, so row and hue number convert by arithmetic alone. Check marks are not stored
 * here: each query reads the owner's set, and a change goes to the owner's handler first, after
 * which dataChanged makes the views read the set again. The set, held by reference, and the hue
 * entries, held by pointer, have to outlive the model.
 */
#include "render/hue_filter_model.h"

#include "gamedata/hue.h"
#include "gamedata/hue_provider.h"
#include "platform/cp1251.h"
#include "world/bit_set.h"

#include <utility>

THueFilterModel::THueFilterModel(THueProvider* AHues, const TBitSet& AChecked, TCheckedHandler AOnChecked,
                                 QObject* AParent)
    : QAbstractTableModel(AParent), FChecked(AChecked), FOnChecked(std::move(AOnChecked)) {
    const int32_t count = AHues ? AHues->GetCount() : 0;
    FNodes.reserve(size_t(count));
    for (int32_t k = 0; k < count; ++k)
        FNodes.push_back({k + 1, AHues->GetHue(k)});
}

int THueFilterModel::RowOf(int64_t AHue) const {
    return AHue >= 1 && AHue <= int64_t(FNodes.size()) ? int(AHue - 1) : -1;
}

// ARow is not checked here, so callers pass only existing rows. The set is indexed by hue number,
// not by row: row 0 reads bit 1.
bool THueFilterModel::Checked(int ARow) const {
    return FChecked.Get(uint64_t(FNodes[size_t(ARow)].ID));
}

void THueFilterModel::SetAllChecked(bool AChecked) {
    // Without rows the last index below would name row -1.
    if (FNodes.empty())
        return;
    // Rows that already have the mark are skipped. One dataChanged then covers the whole column
    // instead of one signal per row.
    for (int row = 0; row < int(FNodes.size()); ++row)
        if (Checked(row) != AChecked && FOnChecked)
            FOnChecked(FNodes[size_t(row)].ID, AChecked);
    emit dataChanged(index(0, ColumnCheck), index(int(FNodes.size()) - 1, ColumnCheck), {Qt::CheckStateRole});
}

int THueFilterModel::rowCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : int(FNodes.size());
}

int THueFilterModel::columnCount(const QModelIndex& AParent) const {
    return AParent.isValid() ? 0 : ColumnCount;
}

QVariant THueFilterModel::data(const QModelIndex& AIndex, int ARole) const {
    if (!AIndex.isValid() || AIndex.row() >= int(FNodes.size()))
        return {};
    const THueNodeInfo& node = FNodes[size_t(AIndex.row())];
    switch (ARole) {
    case kHueNumberRole:
        return node.ID;
    case Qt::CheckStateRole:
        if (AIndex.column() == ColumnCheck)
            return Checked(AIndex.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::DisplayRole:
        // Hue 26 named Red reads "$1A (Red)". Both values go into a single arg call, so a name
        // that contains %1 is not taken for a placeholder.
        if (AIndex.column() == ColumnName)
            return QStringLiteral("$%1 (%2)")
                .arg(QString::number(node.ID, 16).toUpper(),
                     node.Hue ? CP1251ToUTF8(node.Hue->GetName()) : QString());
        return {};
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool THueFilterModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
    if (ARole != Qt::CheckStateRole || !AIndex.isValid() || AIndex.column() != ColumnCheck ||
        AIndex.row() >= int(FNodes.size()))
        return false;
    // A partially checked value counts as unchecked.
    const bool checked = AValue.value<Qt::CheckState>() == Qt::Checked;
    if (checked == Checked(AIndex.row()))
        return true;
    if (FOnChecked)
        FOnChecked(FNodes[size_t(AIndex.row())].ID, checked);
    // The view now reads the set again, so if the handler did not change the bit, the old mark
    // stays.
    emit dataChanged(AIndex, AIndex, {Qt::CheckStateRole});
    return true;
}

QVariant THueFilterModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole)
        return {};
    switch (ASection) {
    case ColumnColor:
        return QStringLiteral("Цвет");
    case ColumnName:
        return QStringLiteral("Название");
    default:
        return QString();
    }
}

Qt::ItemFlags THueFilterModel::flags(const QModelIndex& AIndex) const {
    if (!AIndex.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (AIndex.column() == ColumnCheck)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
