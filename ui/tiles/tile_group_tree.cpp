/*
 * Fills the group tree from the first existing file in a list of places. LoadTileGroupTree finds
 * and parses the file, and FillTileGroupTree replaces the whole tree; a file that cannot be opened
 * or parsed leaves the tree empty and brings up a warning. The tree's signals are blocked
 * meanwhile, so whoever shows tiles by the selected groups has to refresh them after the call.
 */
#include "ui/tiles/tile_group_tree.h"

#include "platform/logger.h"
#include "platform/message_dialog.h"
#include "ui/tiles/tile_group_item.h"

#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace {

const QString kCaption = QStringLiteral("Группы тайлов");

void addGroup(QTreeWidgetItem* AParent, QTreeWidget& ATree, const TTileGroupNode& AGroup) {
    auto* item = new TTileGroupItem(AGroup.Info);
    item->setText(0, AGroup.Name);
    item->setToolTip(0, AGroup.Name);
    if (AParent)
        AParent->addChild(item);
    else
        ATree.addTopLevelItem(item);
    // The reader caps the nesting, so this goes only so deep.
    for (const TTileGroupNode& child : AGroup.Children)
        addGroup(item, ATree, child);
}

// The tree's update bracket: no repaint and no selection signal until it closes, on every path.
class TUpdateBracket {
public:
    explicit TUpdateBracket(QTreeWidget& ATree) : FTree(ATree), FSignals(&ATree) {
        FTree.setUpdatesEnabled(false);
    }
    // Members are destroyed after this body, so painting comes back on while signals are still
    // blocked.
    ~TUpdateBracket() { FTree.setUpdatesEnabled(true); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    QTreeWidget& FTree;
    QSignalBlocker FSignals;
};

void warn(const QString& AFileName, const QString& AWhy) {
    Logger().Send(LogClasses({0}), QStringLiteral("Tile groups not read: %1: %2").arg(AFileName, AWhy));
    ShowMessageDialog(TMessageKind::Warning, kCaption,
                      QStringLiteral("Не удалось прочитать файл \"%1\": %2. Список групп пуст.")
                          .arg(QDir::toNativeSeparators(AFileName), AWhy));
}

} // namespace

void FillTileGroupTree(QTreeWidget& ATree, const std::vector<TTileGroupNode>& AGroups) {
    const TUpdateBracket bracket(ATree);
    ATree.clear();
    for (const TTileGroupNode& group : AGroups)
        addGroup(nullptr, ATree, group);
}

void LoadTileGroupTree(QTreeWidget& ATree, const QStringList& APlaces) {
    std::vector<TTileGroupNode> groups;
    for (const QString& place : APlaces) {
        // A missing file is no error; when none of the places exists, the tree is emptied without
        // a warning.
        if (!QFile::exists(place))
            continue;
        QFile file(place);
        if (!file.open(QIODevice::ReadOnly)) {
            // Emptied before the warning, so the old groups are gone while the dialog is open.
            // Later places are not tried.
            FillTileGroupTree(ATree, {});
            warn(place, file.errorString());
            return;
        }
        try {
            groups = ReadTileGroups(file);
        } catch (const TTileGroupsError& e) {
            FillTileGroupTree(ATree, {});
            warn(place,
                 QStringLiteral("%1 (строка %2, столбец %3)").arg(e.Message).arg(e.Line).arg(e.Column));
            return;
        }
        // Files are not merged: the first one that exists decides, even if it holds no groups.
        break;
    }
    FillTileGroupTree(ATree, groups);
}
