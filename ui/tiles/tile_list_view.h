#pragma once

#include <QTreeView>
#include <cstdint>
#include <vector>

class TTileIdListModel;

// The view of every tile list: the columns "ID" (40), "Тайл" (44) and "Название" (the rest), rows of
// one height (so no row is ever measured), several rows selectable as whole rows, a vertical scroll
// bar only. Its rows drag out as copies; the property "tileSource" tells drop targets that they
// hold list ids.
class TTileListView : public QTreeView {
    Q_OBJECT

public:
    static constexpr int kIDWidth = 40;
    static constexpr int kTileWidth = 44;
    static constexpr int kNameWidth = 108;
    static constexpr int kMinimumHeight = 64;
    static constexpr const char* kTileSourceProperty = "tileSource";

    explicit TTileListView(QWidget* AParent = nullptr);

    void SetTileModel(TTileIdListModel* AModel);
    TTileIdListModel* TileModel() const { return FModel; }

    // The selected rows from the top down, and the topmost of them (-1 for none).
    std::vector<int> SelectedRows() const;
    int FirstSelectedRow() const;
    // Selects ARow alone and makes it the focused row, scrolled into view.
    void SelectRow(int ARow);
    // The whole selection is replaced by the first row holding AListID; nothing changes when no
    // row holds it. True when found.
    bool SelectTileByID(int64_t AListID);

signals:
    // The mouse button went up over the rows (the selection has its new state then).
    void RowsClicked();

protected:
    bool viewportEvent(QEvent* AEvent) override;

private:
    TTileIdListModel* FModel = nullptr;
};
