// The main window's commit of an edit at the release of the left button, the mouse wheel and the
// undo ring. The packets come from TEditCommit, the ring is TUndoRing.
#include "ui/main_window/frm_main.h"

#include "platform/logger.h"
#include "ui/main_window/hinted_tool_button.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tools/edit_commit.h"
#include "ui/tools/frm_confirmation.h"
#include "ui/tools/frm_elevate_settings.h"
#include "ui/tools/frm_move_settings.h"
#include "ui/tools/frm_virtual_layer.h"
#include "world/landscape.h"
#include "world/world_item.h"
#include "world/world_item_list.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace {

// One notch of a standard wheel; one altitude step lifts an item by this many pixels.
constexpr int32_t kWheelNotch = 120;
constexpr int32_t kPixelsPerStep = 4;

} // namespace

void TfrmMain::CreateEditCommit() {
    TEditCommitHooks hooks;
    hooks.Send = [this](std::unique_ptr<TPacket> APacket) {
        if (FSend)
            FSend(std::move(APacket));
    };
    hooks.ElevateOptions = [this] { return ElevateOptionsOf(FToolWindows.frmElevateSettings); };
    hooks.MoveOffset = [this] {
        const TfrmMoveSettings* move = FToolWindows.frmMoveSettings;
        return move ? QPoint(move->MoveOffsetX(), move->MoveOffsetY()) : QPoint();
    };
    hooks.SelectedHue = [this] { return SelectedHue(); };
    FEditCommit = std::make_unique<TEditCommit>(*FLandscape, *FMapView->ScreenBuffer(),
                                                *FMapView->VirtualTiles(), FRandom, std::move(hooks));
}

void TfrmMain::oglGameWindowMouseUp(QMouseEvent* AEvent) {
    const uint32_t classes = LogClasses({0});
    const QString method = QStringLiteral("MouseUp");
    Logger().EnterMethod(classes, method);
    if (AEvent->button() == Qt::LeftButton) {
        const QPoint point = AEvent->position().toPoint();
        CommitRelease(point.x(), point.y());
    }
    Logger().ExitMethod(classes, method);
}

void TfrmMain::CommitRelease(int32_t AX, int32_t AY) {
    UpdateHoverTile(AX, AY);
    tmMovement->stop();
    TWorldItem* hover = CurrentTile();
    if (!hover) {
        // Else a later press-and-hold menu would open without a button held.
        tmGrabTileInfo->stop();
        SetAnchorTile(nullptr);
        return;
    }
    const TEditTool tool = ActiveTool();
    if (tool == TEditTool::Select) {
        if (tmGrabTileInfo->isActive()) {
            tmGrabTileInfo->stop();
            mnuGrabTileIDClick();
        }
        // Listeners remove themselves when called; one may clear the hover item.
        FSelectionListeners->TellReversed(
            [this](const TSelectionListener& AListener) { AListener(CurrentTile()); },
            [this] { return CurrentTile() != nullptr; });
    } else if (SelectedTile()) {
        const QAction* actions[] = {acSelect, acDraw, acMove, acElevate, acDelete, acHue};
        // A user demoted meanwhile keeps the tool checked, but may not edit.
        if (actions[int(tool)]->isEnabled())
            CommitTool(tool);
    }
    acUndo->setEnabled(FUndoRing->CurrentGroupHasPackets());
    SetAnchorTile(nullptr);
    RequestRepaint();
}

void TfrmMain::CommitTool(TEditTool ATool) {
    TCellRect rect;
    GetDragRect(rect);
    // Decided now: a dialog's loop may clear the hover item.
    const bool single = SelectedTile() == CurrentTile();
    TUndoRing::TPacketList& group = BeginUndoGroup();
    if (!single && !AskConfirmation())
        return;
    if (ATool == TEditTool::Draw) {
        FEditCommit->CommitDraw(GhostRect(), group);
        return;
    }
    std::vector<TWorldItem*> targets;
    if (single) {
        if (!SelectedTile()->CanBeEdited)
            return;
        const TfrmMoveSettings* move = FToolWindows.frmMoveSettings;
        if (ATool == TEditTool::Move && move && move->cbAsk->isChecked() && !AskConfirmation())
            return;
        // The anchor is cleared only when its item is destroyed, also during the dialog.
        if (TWorldItem* target = SelectedTile(); target && TEditCommit::IsTarget(*target))
            targets.push_back(target);
    } else {
        targets = FEditCommit->AreaTargets(rect);
    }
    FEditCommit->CommitTargets(ATool, targets, group);
}

bool TfrmMain::AskConfirmation() {
    bool yes = true;
    if (TfrmMoveSettings* move = FToolWindows.frmMoveSettings;
        acMove->isChecked() && move && move->cbAsk->isChecked())
        yes = move->ShowModal() == TfrmMoveSettings::mrYes;
    else if (TfrmConfirmation* confirmation = FToolWindows.frmConfirmation;
             mnuSecurityQuestion->isChecked() && confirmation)
        yes = confirmation->Ask(TfrmToolWindow::CursorPosition());
    // The leave event came while the dialog kept the hover item.
    if (!oglGameWindow->rect().contains(oglGameWindow->mapFromGlobal(QCursor::pos())))
        oglGameWindowMouseLeave();
    return yes;
}

bool TfrmMain::ConfirmationUp() const {
    const TfrmConfirmation* confirmation = FToolWindows.frmConfirmation;
    const TfrmMoveSettings* move = FToolWindows.frmMoveSettings;
    return (confirmation && confirmation->isVisible()) || (move && move->isVisible() && move->Modal());
}

void TfrmMain::oglGameWindowMouseWheel(QWheelEvent* AEvent) {
    TWorldItem* hover = CurrentTile();
    AEvent->ignore();
    if (!hover)
        return;
    // Truncated toward zero: a high-resolution wheel's small deltas give no step. No step does
    // nothing: else every small delta would send a packet that changes nothing and take a slot of
    // the undo ring, pushing the real edits out of it.
    const int32_t steps = AEvent->angleDelta().y() / kWheelNotch;
    if (steps == 0)
        return;
    const bool ctrl = AEvent->modifiers() & Qt::ControlModifier;
    TfrmVirtualLayer* layer = FToolWindows.frmVirtualLayer;
    bool follow = false;
    if (layer && (hover->Kind() == TWorldItemKind::Virtual || (ctrl && layer->cbShowLayer->isChecked()))) {
        // Its change redraws the layer.
        layer->seZ->setValue(std::clamp(layer->seZ->value() + steps, -128, 127));
        AEvent->accept();
        follow = true;
    } else if (!ctrl && acElevate->isEnabled() && hover->Kind() != TWorldItemKind::Virtual &&
               TEditCommit::IsTarget(*hover)) {
        FEditCommit->CommitWheel(*hover, steps, BeginUndoGroup());
        acUndo->setEnabled(FUndoRing->CurrentGroupHasPackets());
        AEvent->accept();
        // Terrain stays where it is drawn; a static rises under the pointer.
        follow = hover->Kind() == TWorldItemKind::Static;
    }
    if (follow) {
        QCursor::setPos(QCursor::pos() - QPoint(0, kPixelsPerStep * steps));
        const QPoint point = AEvent->position().toPoint();
        UpdateHoverTile(point.x(), point.y() - kPixelsPerStep * steps);
    }
    RequestRepaint();
}

TUndoRing::TPacketList& TfrmMain::BeginUndoGroup() {
    TUndoRing::TPacketList& group = FUndoRing->BeginUndoGroup();
    tbUndo->SetHint(FUndoRing->Hint());
    return group;
}

void TfrmMain::acUndoExecute() {
    if (FUndoRing->Undo(FSend))
        acUndo->setEnabled(false);
    tbUndo->SetHint(FUndoRing->Hint());
}
