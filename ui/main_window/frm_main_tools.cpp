// The main window's tools: switching them, the hover item and the anchor, the edit preview and
// the map view's mouse press and move. The state lives in THoverAnchor and TEditPreview.
#include "ui/main_window/frm_main.h"

#include "platform/logger.h"
#include "render/overlay_ui.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "ui/tools/frm_draw_settings.h"
#include "ui/tools/frm_elevate_settings.h"
#include "ui/tools/frm_hue_settings.h"
#include "ui/tools/frm_move_settings.h"
#include "ui/tools/hover_anchor.h"
#include "ui/tools/tile_info_text.h"
#include "world/world_item.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace {

// The furthest the hover item may move between two events of a middle-button drag for the view
// to follow; a longer jump crossed a gap or followed a change of the view.
constexpr int32_t kPanLimit = 8;

const QString kSelectTip =
    QStringLiteral("Нажмите и удерживайте левую кнопку мышки, чтобы просмотреть список действий.");
const QString kAreaTip = QStringLiteral("Нажмите и удерживайте левую кнопку мышки, чтобы выбрать область.");

} // namespace

TEditTool TfrmMain::ActiveTool() const {
    if (acDraw->isChecked())
        return TEditTool::Draw;
    if (acMove->isChecked())
        return TEditTool::Move;
    if (acElevate->isChecked())
        return TEditTool::Elevate;
    if (acDelete->isChecked())
        return TEditTool::Delete;
    if (acHue->isChecked())
        return TEditTool::Hue;
    return TEditTool::Select;
}

void TfrmMain::acSelectExecute() {
    acSelect->setChecked(true);
    ApplyToolState();
}

void TfrmMain::acDrawExecute() {
    acDraw->setChecked(true);
    ShowToolWindow(FToolWindows.frmDrawSettings);
    ApplyToolState();
}

void TfrmMain::acMoveExecute() {
    acMove->setChecked(true);
    ApplyToolState();
    ShowToolWindow(FToolWindows.frmMoveSettings);
}

void TfrmMain::acElevateExecute() {
    acElevate->setChecked(true);
    ApplyToolState();
    ShowToolWindow(FToolWindows.frmElevateSettings);
}

void TfrmMain::acDeleteExecute() {
    acDelete->setChecked(true);
    ApplyToolState();
}

void TfrmMain::acHueExecute() {
    acHue->setChecked(true);
    ApplyToolState();
    ShowToolWindow(FToolWindows.frmHueSettings);
}

uint16_t TfrmMain::SelectedHue() const {
    return FToolWindows.frmHueSettings ? uint16_t(FToolWindows.frmHueSettings->SelectedHue()) : 0;
}

void TfrmMain::ApplyToolState() {
    // The previous tool's ghosts go: the next tool would otherwise take them for real items.
    FEditPreview->Clear();
    if (acSelect->isChecked()) {
        lblTip->setText(kSelectTip);
        oglGameWindow->setCursor(Qt::ArrowCursor);
        Logger().Send(LogClasses({0}), QStringLiteral("Disable highlighting"));
        FEditPreview->ClearHighlights();
    } else {
        lblTip->setText(kAreaTip);
        oglGameWindow->setCursor(Qt::PointingHandCursor);
    }
    RefreshPreview();
    RequestRepaint();
}

void TfrmMain::ActivateSelectTool() {
    acSelect->setChecked(true);
    // No ghost may outlive the draw tool, though the select tool's handler does not run.
    FEditPreview->Clear();
    RequestRepaint();
    activateWindow();
}

void TfrmMain::AddSelectionListener(const TSelectionListener& AListener) {
    FSelectionListeners->Add(AListener);
}

void TfrmMain::RemoveSelectionListener(const TSelectionListener& AListener) {
    FSelectionListeners->Remove(AListener);
}

TWorldItem* TfrmMain::CurrentTile() const {
    return FHoverAnchor ? FHoverAnchor->CurrentTile() : nullptr;
}

TWorldItem* TfrmMain::SelectedTile() const {
    return FHoverAnchor ? FHoverAnchor->SelectedTile() : nullptr;
}

void TfrmMain::SetHoverTile(TWorldItem* AItem) {
    if (!FHoverAnchor || !FHoverAnchor->SetHoverTile(AItem))
        return;
    lblTileInfo->setText(TileInfoText(AItem));
    RefreshPreview();
}

void TfrmMain::SetAnchorTile(TWorldItem* AItem) {
    if (!FHoverAnchor || !FHoverAnchor->SetAnchorTile(AItem))
        return;
    RefreshPreview();
}

void TfrmMain::UpdateHoverTile(int32_t AX, int32_t AY) {
    TOverlayUI* overlay = FMapView->OverlayUI();
    const int32_t arrow = overlay ? overlay->HitTest(AX, AY) : -1;
    if (overlay)
        overlay->ActiveArrow = arrow;
    if (arrow >= 0)
        SetHoverTile(nullptr);
    else
        SetHoverTile(FMapView->ItemAt(QPoint(AX, AY)));
}

void TfrmMain::RefreshHoverTile() {
    if (!FPointerInView)
        return;
    const QPoint point = oglGameWindow->mapFromGlobal(QCursor::pos());
    UpdateHoverTile(point.x(), point.y());
}

void TfrmMain::ResetHoverTile() {
    SetHoverTile(nullptr);
    RefreshHoverTile();
}

void TfrmMain::GetDragRect(TCellRect& ARect) const {
    if (const TWorldItem* hover = CurrentTile())
        ARect = TEditPreview::DragRect(*hover, SelectedTile());
}

void TfrmMain::RefreshPreview() {
    if (FEditPreview)
        FEditPreview->Refresh(CurrentTile(), SelectedTile(), ActiveTool());
}

const TCellRect& TfrmMain::GhostRect() const {
    return FEditPreview->GhostRect();
}

void TfrmMain::oglGameWindowMouseDown(QMouseEvent* AEvent) {
    const uint32_t classes = LogClasses({0});
    const QString method = QStringLiteral("MouseDown");
    Logger().EnterMethod(classes, method);
    if (AEvent->button() == Qt::RightButton) {
        // Not exec(): no nested loop, which a connection ending meanwhile could not leave.
        pmTools->popup(QCursor::pos());
    } else if (AEvent->button() == Qt::LeftButton) {
        const QPoint point = AEvent->position().toPoint();
        UpdateHoverTile(point.x(), point.y());
        if (const TOverlayUI* overlay = OverlayUI(); overlay && overlay->ActiveArrow >= 0)
            StartMovementTimer();
        SetAnchorTile(CurrentTile());
        if (CurrentTile()) {
            if (acSelect->isChecked())
                tmGrabTileInfo->start();
            RequestRepaint();
        }
    }
    Logger().ExitMethod(classes, method);
}

void TfrmMain::oglGameWindowMouseMove(QMouseEvent* AEvent) {
    const QPoint point = AEvent->position().toPoint();
    if (AEvent->buttons() & Qt::MiddleButton) {
        // Only the pointer and the cell of the previous item: finding the new one may free it.
        const TWorldItem* previous = CurrentTile();
        const int32_t previousX = previous ? previous->X() : 0;
        const int32_t previousY = previous ? previous->Y() : 0;
        UpdateHoverTile(point.x(), point.y());
        const TWorldItem* current = CurrentTile();
        if (previous && current && current != previous) {
            const int32_t dX = current->X() - previousX;
            const int32_t dY = current->Y() - previousY;
            // A target off the map wraps past it as a 16-bit value and is ignored there.
            if (std::abs(dX) <= kPanLimit && std::abs(dY) <= kPanLimit)
                SetViewPosition(uint16_t(FX + dX), uint16_t(FY + dY));
        }
    }
    UpdateHoverTile(point.x(), point.y());
    RequestRepaint();
}
