#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <vector>

class TBitSet;
class THue;
class THueProvider;

// One row of the filter's hue list: hue number ID (from 1) and that entry of the hue file.
struct THueNodeInfo {
    int32_t ID = 0;
    const THue* Hue = nullptr;
};

// The filter's hue list: a row with a check box per hue of the hue file, hue 0 having none. The
// check marks are the bits of a set that the list's owner keeps; a changed mark is reported to the
// owner, who sets the bit, before the row shows it.
class THueFilterModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { ColumnCheck = 0, ColumnColor = 1, ColumnName = 2, ColumnCount = 3 };
    static constexpr int kHueNumberRole = Qt::UserRole + 1;

    using TCheckedHandler = std::function<void(int32_t AHue, bool AChecked)>;

    // Without hues the list is empty.
    THueFilterModel(THueProvider* AHues, const TBitSet& AChecked, TCheckedHandler AOnChecked,
                    QObject* AParent = nullptr);

    const std::vector<THueNodeInfo>& Nodes() const { return FNodes; }
    // The row of hue number AHue, -1 when none has it.
    int RowOf(int64_t AHue) const;
    // Sets every row's mark, reporting each one that changes, in order.
    void SetAllChecked(bool AChecked);

    int rowCount(const QModelIndex& AParent = {}) const override;
    int columnCount(const QModelIndex& AParent = {}) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation,
                        int ARole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

private:
    bool Checked(int ARow) const;

    std::vector<THueNodeInfo> FNodes;
    const TBitSet& FChecked;
    TCheckedHandler FOnChecked;
};
