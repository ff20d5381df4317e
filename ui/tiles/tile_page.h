#pragma once

#include "render/tile_page_layout.h"

#include <QObject>
#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QWidget;
class TRandomList;

// The widgets of the tile page whose places TTilePage keeps, all of them the main window's.
struct TTilePageContext {
    QWidget* Page = nullptr;
    QCheckBox* Terrain = nullptr;
    QCheckBox* Statics = nullptr;
    QWidget* Groups = nullptr;
    QFrame* GroupSplitter = nullptr;
    QFrame* TileSplitter = nullptr;
    TRandomList* RandomList = nullptr;
    QAction* AutoHideGroupList = nullptr;
    QAction* AutoHideRandomList = nullptr;
    // Whether the draw tool draws from the random list; false without the draw options.
    std::function<bool()> RandomChecked;
};

// The left panel's tile page below its filter: the two splitters that the user drags, the
// auto-hide of the group tree and of the random list, and the random box at the bottom. The
// splitters' tops and the items' Tags stay in the widgets, where the stored settings keep them;
// the rules are TTilePageLayout's.
class TTilePage : public QObject {
    Q_OBJECT

public:
    explicit TTilePage(const TTilePageContext& AContext);

    void mnuAutoHideGroupListClick(QObject* ASender);
    void mnuAutoHideRandomListClick(QObject* ASender);
    void spGroupListMoved();
    void spTileListMoved();
    void pcLeftResize();

    // The random box's height while its list is hidden: the caption and the buttons.
    int CollapsedRandomBoxHeight() const;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    TTilePageLayout Read() const;
    void Write(const TTilePageLayout& ALayout);
    void PlaceRandomBox();
    bool Drag(QFrame* ASplitter, QEvent* AEvent);

    TTilePageContext FContext;
    QFrame* FDragged = nullptr;
    int FDragOffset = 0;
};
