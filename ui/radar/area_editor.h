#pragma once

#include "net/region_info.h"
#include "ui/radar/selection_source.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QMouseEvent;
class QPainter;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TPaintBox;
class TfrmRadarMap;
class TWorldItem;

// Where the windows that hold an area editor differ; each hook is skipped while unset.
struct TAreaEditorPolicy {
    // A press on the image counts only while this holds; unset: always.
    std::function<bool()> CanPress;
    // An area was added or deleted, or the fields were applied to the selected area.
    std::function<void()> Edited;
    // Controls of the window that follow whether an area is selected.
    std::function<void(bool AEnabled)> SelectionEnabled;
    // Draws the window's own marks for an area, after the area itself.
    std::function<void(QPainter& APainter, const TRect32& AArea)> PaintArea;
    // The add, delete and clear buttons are enabled from the start.
    bool ListButtonsEnabled = false;
};

struct TAreaEditorContext {
    // The window that holds the controls; it is minimised while a corner is picked from the map.
    QWidget* Host = nullptr;
    // Its image is drawn under the areas, and the image box repaints with it; optional.
    TfrmRadarMap* RadarMap = nullptr;
    // The main window's picking; without it the grab buttons do nothing.
    TSelectionSource* Selection = nullptr;
    // The map's size in cells: the fields' upper bounds.
    int32_t CellWidth = 0;
    int32_t CellHeight = 0;
    TAreaEditorPolicy Policy;
};

// A list of rectangles of map cells, edited by typing the corners, by drawing and dragging on the
// radar image (one pixel per block, so 8 cells per pixel) and by picking a corner in the main
// window's map view. The controls are made here as children of the host window, which places
// AreaPanel and sbArea; the window owns this object and frees it before its controls.
class TAreaEditor : public QObject {
    Q_OBJECT

public:
    // A press within this many cells of an edge drags that edge.
    static constexpr int32_t kEdgeGrip = 64;
    static constexpr int32_t kCellsPerPixel = 8;

    explicit TAreaEditor(const TAreaEditorContext& AContext);
    // Leaves the radar's repaint list and the main window's listeners.
    ~TAreaEditor() override;

    // The pixels an area is drawn on: from the block of the first corner to the block of the
    // second, both included. Inverted corners are swapped after that step, as the image always
    // showed them, so such an area may look smaller than it is or not show at all.
    static QRect AreaPixels(const TRect32& AArea);

    // The rows' areas in order.
    std::vector<TRect32> Areas() const;
    // Replaces the rows with copies of AAreas in one update; nothing is selected afterwards.
    void SetAreas(const TRectList& AAreas);
    // The selected row's index, or -1.
    int SelectedIndex() const;
    bool GrabPending() const { return FGrabPending; }

    void pbAreaMouseDown(QMouseEvent& AEvent);
    void pbAreaMouseMove(QMouseEvent& AEvent);
    void pbAreaPaint(QPainter& APainter);
    void btnAddAreaClick();
    void btnDeleteAreaClick();
    void btnClearAreaClick();
    // Applies the four fields to the selected area.
    void seX1Change();
    void vstAreaChange();
    void btnGrab1Click(QObject* ASender);
    void GrabCorner(TWorldItem* AItem);

    QWidget* AreaPanel;
    QLabel* Label1;
    QTreeWidget* vstArea;
    QToolButton* btnAddArea;
    QToolButton* btnDeleteArea;
    QToolButton* btnClearArea;
    QLabel* lblX;
    QSpinBox* seX1;
    QSpinBox* seX2;
    QLabel* lblY;
    QSpinBox* seY1;
    QSpinBox* seY2;
    QToolButton* btnGrab1;
    QToolButton* btnGrab2;
    QScrollArea* sbArea;
    TPaintBox* pbArea;

private:
    enum TEdge : uint8_t { kLeft = 1, kTop = 2, kRight = 4, kBottom = 8 };

    QTreeWidgetItem* SelectedNode() const;
    QTreeWidgetItem* AppendNode(const TRect32& AArea);
    void SelectOnly(QTreeWidgetItem* ANode);
    // Sets the fields without applying them.
    void LoadFields(const TRect32& AArea);
    void Edited();

    TAreaEditorContext FContext;
    QPointer<TfrmRadarMap> FRadarMap;
    uint8_t FDragEdges = 0;
    QPoint FLastPos;
    bool FGrabFirst = true;
    bool FGrabPending = false;
    Qt::WindowStates FSavedWindowState;
};
