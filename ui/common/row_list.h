#pragma once

#include <QAbstractItemView>
#include <QTreeWidget>

// A tree widget shown as a plain list: rows without a root decoration, one row selected at a time.
inline void UseAsRowList(QTreeWidget& AList) {
    AList.setRootIsDecorated(false);
    AList.setSelectionMode(QAbstractItemView::SingleSelection);
    AList.setSelectionBehavior(QAbstractItemView::SelectRows);
}
