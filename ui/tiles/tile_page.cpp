/*
 * Keeps the splitters, the group tree and the random box of a page in step with a set of layout
 * rules. Each action follows one path: Read copies the widgets' state into a TTilePageLayout, one
 * method of that layout changes the copy, and Write puts it back and places the random box. The
 * widgets are the only store between two actions, apart from the drag in progress. Actions come
 * from the menu handlers or through the event filter, which turns mouse drags and page size
 * changes into the same calls.
 */
#include "ui/tiles/tile_page.h"

#include "ui/tiles/random_list.h"
#include "ui/tiles/tile_list_view.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>

TTilePage::TTilePage(const TTilePageContext& AContext) : FContext(AContext) {
    // The three pointers have different static types, so each is cast to QObject* to give the list
    // one element type. All of them report to eventFilter.
    for (QObject* watched :
         {static_cast<QObject*>(FContext.Page), static_cast<QObject*>(FContext.GroupSplitter),
          static_cast<QObject*>(FContext.TileSplitter)})
        watched->installEventFilter(this);
    PlaceRandomBox();
}

TTilePageLayout TTilePage::Read() const {
    TTilePageLayout layout;
    layout.AutoHideGroupList = FContext.AutoHideGroupList->isChecked();
    layout.GroupListTag = FContext.AutoHideGroupList->data().toInt();
    layout.AutoHideRandomList = FContext.AutoHideRandomList->isChecked();
    layout.RandomListTag = FContext.AutoHideRandomList->data().toInt();
    for (auto [splitter, frame] : {std::pair{&layout.GroupSplitter, FContext.GroupSplitter},
                                   std::pair{&layout.TileSplitter, FContext.TileSplitter}})
        *splitter = {frame->y(), frame->height(), frame->isEnabled()};
    // isHidden() tells whether the widget itself was hidden, so the answer stays right while the
    // whole page is out of sight; isVisible() would then be false for both lists. Placed below
    // asks for real visibility on purpose.
    layout.GroupsVisible = !FContext.Groups->isHidden();
    layout.RandomListVisible = !FContext.RandomList->vdtRandom->isHidden();
    layout.GroupsTop = FContext.Groups->y();
    layout.RandomBoxBottom = FContext.Page->height();
    layout.Placed = FContext.Page->isVisible();
    return layout;
}

void TTilePage::Write(const TTilePageLayout& ALayout) {
    FContext.AutoHideGroupList->setData(ALayout.GroupListTag);
    FContext.AutoHideRandomList->setData(ALayout.RandomListTag);
    for (auto [splitter, frame] : {std::pair{&ALayout.GroupSplitter, FContext.GroupSplitter},
                                   std::pair{&ALayout.TileSplitter, FContext.TileSplitter}}) {
        // A disabled splitter also loses its resize cursor, and Drag refuses to start on it.
        frame->setEnabled(splitter->Enabled);
        frame->setCursor(splitter->Enabled ? Qt::SplitVCursor : Qt::ArrowCursor);
        frame->setGeometry(frame->x(), splitter->Top, frame->width(), splitter->Height);
    }
    FContext.Groups->setVisible(ALayout.GroupsVisible);
    FContext.RandomList->SetListShown(ALayout.RandomListVisible);
    // Comes last, because the box's top is computed from the tile splitter's geometry set above.
    PlaceRandomBox();
}

void TTilePage::mnuAutoHideGroupListClick(QObject*) {
    TTilePageLayout layout = Read();
    layout.AutoHideGroupListClick(FContext.Terrain->isChecked() || FContext.Statics->isChecked());
    Write(layout);
}

void TTilePage::mnuAutoHideRandomListClick(QObject* ASender) {
    TTilePageLayout layout = Read();
    // An unset RandomChecked counts as false. The second argument is false when the handler is
    // called without a sender.
    layout.AutoHideRandomListClick(FContext.RandomChecked && FContext.RandomChecked(), ASender != nullptr);
    Write(layout);
}

void TTilePage::spGroupListMoved() {
    TTilePageLayout layout = Read();
    layout.GroupListMoved();
    Write(layout);
}

void TTilePage::spTileListMoved() {
    TTilePageLayout layout = Read();
    layout.TileListMoved();
    Write(layout);
}

void TTilePage::pcLeftResize() {
    TTilePageLayout layout = Read();
    layout.PageResized();
    Write(layout);
}

int TTilePage::CollapsedRandomBoxHeight() const {
    QGroupBox* box = FContext.RandomList->gbRandom;
    // Adds the frame and caption space of the box to the margins of its layout; the list's own
    // height is left out, so the result is the same whether the list is shown or not.
    const QMargins margins = box->contentsMargins() + box->layout()->contentsMargins();
    return margins.top() + margins.bottom() + FContext.RandomList->btnAddRandom->sizeHint().height();
}

void TTilePage::PlaceRandomBox() {
    // The box begins under the tile splitter and ends at the page's bottom; a splitter parked
    // below the page leaves the box collapsed to its caption and buttons.
    const int height = FContext.Page->height();
    const int below = FContext.TileSplitter->y() + FContext.TileSplitter->height();
    // With a page 600 high and a collapsed height of 60, a splitter 5 high at 400 gives top 405
    // and height 195. Moved down to 700 it would give 705, so the top stops at 540 and 60 pixels
    // remain.
    const int top = std::min(below, height - CollapsedRandomBoxHeight());
    FContext.RandomList->gbRandom->setGeometry(0, top, FContext.Page->width(), std::max(0, height - top));
}

// Returns true to consume the event, false to let the splitter handle it. The cast holds because
// eventFilter passes on mouse press, move and release events only.
bool TTilePage::Drag(QFrame* ASplitter, QEvent* AEvent) {
    auto* mouse = static_cast<QMouseEvent*>(AEvent);
    // The position in the event is relative to the splitter, which moves during the drag, so it is
    // turned into its parent's coordinates first.
    const int pageY = ASplitter->mapToParent(mouse->position().toPoint()).y();
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton || !ASplitter->isEnabled())
            return false;
        FDragged = ASplitter;
        // Remembers where the splitter was gripped, so that it doesn't jump to the pointer:
        // gripped at 203 with its top at 200, the offset is 3, and a move to 250 puts the top at
        // 247.
        FDragOffset = pageY - ASplitter->y();
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (FDragged != ASplitter)
            return false;
        // Keeps the whole splitter on the page; the inner max keeps the upper bound from falling
        // below 0 on a page shorter than the splitter, as std::clamp requires.
        const int top =
            std::clamp(pageY - FDragOffset, 0, std::max(0, FContext.Page->height() - ASplitter->height()));
        ASplitter->move(ASplitter->x(), top);
        if (AEvent->type() == QEvent::MouseButtonRelease)
            FDragged = nullptr;
        // The layout rules run after every move, and they read the new top back from the widget,
        // so the move has to come before them.
        if (ASplitter == FContext.GroupSplitter)
            spGroupListMoved();
        else
            spTileListMoved();
        return true;
    }
    default:
        return false;
    }
}

bool TTilePage::eventFilter(QObject* AWatched, QEvent* AEvent) {
    const QEvent::Type type = AEvent->type();
    // A hidden page's size may not be its own yet, nor is it while its Show event runs: its tab
    // widget lays it out afterwards. It is placed once that is done.
    if (AWatched == FContext.Page && type == QEvent::Resize && FContext.Page->isVisible())
        pcLeftResize();
    else if (AWatched == FContext.Page && type == QEvent::Show)
        QMetaObject::invokeMethod(
            this, [this] { pcLeftResize(); }, Qt::QueuedConnection);
    else if ((AWatched == FContext.GroupSplitter || AWatched == FContext.TileSplitter) &&
             (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
              type == QEvent::MouseButtonRelease))
        return Drag(static_cast<QFrame*>(AWatched), AEvent);
    return QObject::eventFilter(AWatched, AEvent);
}
