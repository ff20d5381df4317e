/*
 * Sets up a flat list with multiple selection on top of a tree view and lets callers work with row
 * numbers instead of model indexes. SetTileModel comes first: until then no row is selected,
 * SelectRow does nothing and SelectTileByID returns false. Selecting by id looks the row up in the
 * model and goes through SelectRow, while mouse releases leave as RowsClicked.
 */
#include "ui/tiles/tile_list_view.h"

#include "render/tile_id_list_model.h"

#include <QEvent>
#include <QHeaderView>
#include <algorithm>

TTileListView::TTileListView(QWidget* AParent) : QTreeView(AParent) {
    setUniformRowHeights(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMinimumHeight(kMinimumHeight);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setProperty(kTileSourceProperty, true);
    header()->setStretchLastSection(true);
    header()->setSectionsClickable(false);
}

void TTileListView::SetTileModel(TTileIdListModel* AModel) {
    FModel = AModel;
    setModel(AModel);
    // The header has sections to size only once the model brings its columns, so the widths follow
    // setModel. The stretched last section takes the width that is left.
    header()->resizeSection(TTileIdListModel::ColumnID, kIDWidth);
    header()->resizeSection(TTileIdListModel::ColumnTile, kTileWidth);
    header()->resizeSection(TTileIdListModel::ColumnName, kNameWidth);
}

std::vector<int> TTileListView::SelectedRows() const {
    std::vector<int> rows;
    if (!selectionModel())
        return rows;
    // selectedRows() comes in selection order.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TTileListView::FirstSelectedRow() const {
    const std::vector<int> rows = SelectedRows();
    return rows.empty() ? -1 : rows.front();
}

void TTileListView::SelectRow(int ARow) {
    if (!FModel || ARow < 0 || ARow >= FModel->rowCount())
        return;
    const QModelIndex index = FModel->index(ARow, 0);
    // ClearAndSelect drops the other rows, and Rows widens the selection from column 0 to the
    // whole row.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool TTileListView::SelectTileByID(int64_t AListID) {
    const int row = FModel ? FModel->RowOf(AListID) : -1;
    if (row < 0)
        return false;
    SelectRow(row);
    return true;
}

bool TTileListView::viewportEvent(QEvent* AEvent) {
    // The base class runs first, so that slots of RowsClicked already read the updated selection.
    const bool handled = QTreeView::viewportEvent(AEvent);
    if (AEvent->type() == QEvent::MouseButtonRelease)
        emit RowsClicked();
    return handled;
}
