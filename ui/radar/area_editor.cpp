/*
 * Edits a list of cell rectangles whose rows hold the data, with four spin boxes as a working copy
 * of the selected one. Typing, dragging and grabbing a corner change the fields first and meet in
 * seX1Change, which writes them to the row, repaints and reports the edit. Selection goes the
 * other way: vstAreaChange loads the fields from the row. Code that sets several fields or rows at
 * once blocks their signals and then calls the matching handler once itself, so that no
 * half-changed state is applied.
 */
#include "ui/radar/area_editor.h"

#include "ui/common/named.h"
#include "ui/common/paint_box.h"
#include "ui/common/row_list.h"
#include "ui/radar/frm_radar_map.h"
#include "world/world_item.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QToolButton* smallButton(QWidget* AParent, const char* AName, const QString& AText, const QString& AHint) {
    auto* button = named(new QToolButton(AParent), AName);
    button->setText(AText);
    button->setToolTip(AHint);
    return button;
}

// A row of the area list: one area, shown as its corners.
class TAreaNode : public QTreeWidgetItem {
public:
    explicit TAreaNode(const TRect32& AArea) : Area(AArea) {}

    // The text is built from Area each time the view asks for it, so SetArea only has to announce
    // the change.
    QVariant data(int AColumn, int ARole) const override {
        if (ARole == Qt::DisplayRole && AColumn == 0)
            return QStringLiteral("(%1, %2), (%3, %4)")
                .arg(Area.Left)
                .arg(Area.Top)
                .arg(Area.Right)
                .arg(Area.Bottom);
        return QTreeWidgetItem::data(AColumn, ARole);
    }
    void SetArea(const TRect32& AArea) {
        Area = AArea;
        emitDataChanged();
    }

    TRect32 Area;
};

// The cast is unchecked. It holds because the rows added here come from AppendNode, which makes a
// TAreaNode; a row of another type must not be put into vstArea.
TAreaNode* areaNode(QTreeWidgetItem* AItem) {
    return static_cast<TAreaNode*>(AItem);
}

} // namespace

TAreaEditor::TAreaEditor(const TAreaEditorContext& AContext)
    : FContext(AContext), FRadarMap(AContext.RadarMap) {
    QWidget* host = AContext.Host;
    AreaPanel = named(new QWidget(host), "pnlAreaControls");
    Label1 = named(new QLabel(QStringLiteral("Область:"), AreaPanel), "Label1");
    vstArea = named(new QTreeWidget(AreaPanel), "vstArea");
    vstArea->setHeaderHidden(true);
    vstArea->setColumnCount(1);
    UseAsRowList(*vstArea);
    btnAddArea =
        smallButton(AreaPanel, "btnAddArea", QStringLiteral("+"), QStringLiteral("Добавить область"));
    btnDeleteArea =
        smallButton(AreaPanel, "btnDeleteArea", QStringLiteral("−"), QStringLiteral("Удалить область"));
    btnClearArea =
        smallButton(AreaPanel, "btnClearArea", QStringLiteral("×"), QStringLiteral("Удалить все области"));
    lblX = named(new QLabel(QStringLiteral("X"), AreaPanel), "lblX");
    lblY = named(new QLabel(QStringLiteral("Y"), AreaPanel), "lblY");
    seX1 = named(new QSpinBox(AreaPanel), "seX1");
    seX2 = named(new QSpinBox(AreaPanel), "seX2");
    seY1 = named(new QSpinBox(AreaPanel), "seY1");
    seY2 = named(new QSpinBox(AreaPanel), "seY2");
    const QString grabHint = QStringLiteral("Выбрать тайл в главном окне и взять его координаты.");
    btnGrab1 = smallButton(AreaPanel, "btnGrab1", QStringLiteral("⌖"), grabHint);
    btnGrab2 = smallButton(AreaPanel, "btnGrab2", QStringLiteral("⌖"), grabHint);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAddArea);
    buttons->addWidget(btnDeleteArea);
    buttons->addWidget(btnClearArea);
    buttons->addStretch(1);
    auto* fields = new QGridLayout;
    fields->addWidget(lblX, 0, 0);
    fields->addWidget(seX1, 0, 1);
    fields->addWidget(seX2, 0, 2);
    fields->addWidget(lblY, 1, 0);
    fields->addWidget(seY1, 1, 1);
    fields->addWidget(seY2, 1, 2);
    fields->addWidget(btnGrab1, 2, 1, Qt::AlignHCenter);
    fields->addWidget(btnGrab2, 2, 2, Qt::AlignHCenter);
    auto* panel = new QVBoxLayout(AreaPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(Label1);
    panel->addWidget(vstArea, 1);
    panel->addLayout(buttons);
    panel->addLayout(fields);

    sbArea = named(new QScrollArea(host), "sbArea");
    sbArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pbArea = named(new TPaintBox(sbArea), "pbArea");
    sbArea->setWidget(pbArea);

    // Creation: field ranges, the image's size, and a place in the radar's repaint list.
    for (QSpinBox* field : {seX1, seX2})
        field->setRange(0, std::max(AContext.CellWidth, 0));
    // The upper bound is the map's size, not its last cell. That suits the hit test, where Right
    // and Bottom are exclusive: an area over all of 800 cells ends at 800.
    for (QSpinBox* field : {seY1, seY2})
        field->setRange(0, std::max(AContext.CellHeight, 0));
    for (QSpinBox* field : {seX1, seX2, seY1, seY2}) {
        // Set before the connection is made, so the starting value does not call seX1Change.
        field->setValue(1);
        field->setEnabled(false);
        connect(field, &QSpinBox::valueChanged, this, [this] { seX1Change(); });
    }
    for (QWidget* control :
         {static_cast<QWidget*>(lblX), static_cast<QWidget*>(lblY), static_cast<QWidget*>(btnDeleteArea),
          static_cast<QWidget*>(btnGrab1), static_cast<QWidget*>(btnGrab2)})
        control->setEnabled(false);
    // With ListButtonsEnabled unset, this class leaves Add and Clear disabled: vstAreaChange
    // switches only the delete button.
    for (QToolButton* button : {btnAddArea, btnDeleteArea, btnClearArea})
        button->setEnabled(AContext.Policy.ListButtonsEnabled);
    if (FRadarMap) {
        pbArea->setFixedSize(FRadarMap->Radar().size());
        FRadarMap->RadarDependencies().push_back(pbArea);
    } else {
        pbArea->setFixedSize(std::max(AContext.CellWidth / kCellsPerPixel, 1),
                             std::max(AContext.CellHeight / kCellsPerPixel, 1));
    }

    // These callbacks hold this, and Qt does not drop them with the object as it does the
    // connections below, so pbArea must get no events once the editor is freed.
    pbArea->OnPaint = [this](QPainter& APainter) { pbAreaPaint(APainter); };
    pbArea->OnMouseDown = [this](QMouseEvent& AEvent) { pbAreaMouseDown(AEvent); };
    pbArea->OnMouseMove = [this](QMouseEvent& AEvent) { pbAreaMouseMove(AEvent); };
    connect(vstArea, &QTreeWidget::itemSelectionChanged, this, [this] { vstAreaChange(); });
    connect(btnAddArea, &QToolButton::clicked, this, [this] { btnAddAreaClick(); });
    connect(btnDeleteArea, &QToolButton::clicked, this, [this] { btnDeleteAreaClick(); });
    connect(btnClearArea, &QToolButton::clicked, this, [this] { btnClearAreaClick(); });
    connect(btnGrab1, &QToolButton::clicked, this, [this] { btnGrab1Click(btnGrab1); });
    connect(btnGrab2, &QToolButton::clicked, this, [this] { btnGrab1Click(btnGrab2); });
}

TAreaEditor::~TAreaEditor() {
    // Takes back the same object and method pair that btnGrab1Click added; left in place, it would
    // point to a freed object.
    if (FGrabPending && FContext.Selection)
        FContext.Selection->RemoveSelectionListener({this, &TAreaEditor::GrabCorner});
    if (FRadarMap) {
        auto& dependencies = FRadarMap->RadarDependencies();
        dependencies.erase(std::remove(dependencies.begin(), dependencies.end(), pbArea), dependencies.end());
    }
}

QRect TAreaEditor::AreaPixels(const TRect32& AArea) {
    // From 16 to 40, left is 2 and right is 6, so pixels 2 to 5 are drawn. Inverted, 40 to 16
    // gives 5 and 3, so only pixels 3 and 4; 8 to 0 gives 1 and 1, which makes an empty rectangle.
    const int32_t left = AArea.Left / kCellsPerPixel;
    const int32_t top = AArea.Top / kCellsPerPixel;
    const int32_t right = AArea.Right / kCellsPerPixel + 1;
    const int32_t bottom = AArea.Bottom / kCellsPerPixel + 1;
    // The second corner lies just outside what is drawn, once the corners are in order.
    return QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                 QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
}

std::vector<TRect32> TAreaEditor::Areas() const {
    std::vector<TRect32> areas;
    for (int i = 0; i < vstArea->topLevelItemCount(); ++i)
        areas.push_back(areaNode(vstArea->topLevelItem(i))->Area);
    return areas;
}

void TAreaEditor::SetAreas(const TRectList& AAreas) {
    {
        // Keeps the list from calling vstAreaChange halfway through; the call at the end runs once
        // with no row selected and disables the controls. The Edited hook is not called for a
        // load.
        const QSignalBlocker blocker(vstArea);
        vstArea->setUpdatesEnabled(false);
        vstArea->clear();
        for (const TRect32& area : AAreas)
            AppendNode(area);
        vstArea->setUpdatesEnabled(true);
    }
    vstAreaChange();
}

int TAreaEditor::SelectedIndex() const {
    QTreeWidgetItem* node = SelectedNode();
    return node ? vstArea->indexOfTopLevelItem(node) : -1;
}

// Goes by the selection and not by the current item, which clearSelection leaves in place. Null
// means that nothing is selected, and callers have to test for it.
QTreeWidgetItem* TAreaEditor::SelectedNode() const {
    const QList<QTreeWidgetItem*> selected = vstArea->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

QTreeWidgetItem* TAreaEditor::AppendNode(const TRect32& AArea) {
    auto* node = new TAreaNode(AArea);
    vstArea->addTopLevelItem(node);
    return node;
}

// Calls vstAreaChange itself, so the fields are loaded even when ANode was already selected and
// the list would have nothing to signal. ANode must not be null.
void TAreaEditor::SelectOnly(QTreeWidgetItem* ANode) {
    {
        const QSignalBlocker blocker(vstArea);
        vstArea->clearSelection();
        vstArea->setCurrentItem(ANode);
        ANode->setSelected(true);
    }
    vstAreaChange();
}

void TAreaEditor::LoadFields(const TRect32& AArea) {
    // AArea is the row's own Area, and seX1Change writes all four fields to it. Unblocked, loading
    // (10, 20), (30, 40) over fields that hold 1 would turn the row into (10, 1), (1, 1) at the
    // first setValue, and the other corners would be lost.
    const QSignalBlocker x1(seX1), x2(seX2), y1(seY1), y2(seY2);
    seX1->setValue(AArea.Left);
    seX2->setValue(AArea.Right);
    seY1->setValue(AArea.Top);
    seY2->setValue(AArea.Bottom);
}

void TAreaEditor::Edited() {
    if (FContext.Policy.Edited)
        FContext.Policy.Edited();
}

void TAreaEditor::pbAreaMouseDown(QMouseEvent& AEvent) {
    if (FContext.Policy.CanPress && !FContext.Policy.CanPress())
        return;
    const QPoint pixel = AEvent.position().toPoint();
    const int32_t px = pixel.x() * kCellsPerPixel;
    const int32_t py = pixel.y() * kCellsPerPixel;
    QTreeWidgetItem* hit = nullptr;
    for (int i = 0; i < vstArea->topLevelItemCount(); ++i) {
        const TRect32& area = areaNode(vstArea->topLevelItem(i))->Area;
        // Right and Bottom are exclusive, so an area without width or height cannot be hit here
        // and has to be picked from the list. The loop does not stop at a hit: where areas
        // overlap, the last row wins, which is the one painted on top.
        if (area.Left <= px && px < area.Right && area.Top <= py && py < area.Bottom)
            hit = vstArea->topLevelItem(i);
    }
    if (hit) {
        const TRect32& area = areaNode(hit)->Area;
        FDragEdges = 0;
        // The grip of 64 cells is 8 pixels. Across an area from 0 to 400, a press at 40 takes the
        // left edge and one at 200 takes neither side; with top and bottom out of reach too, the
        // whole area moves. From 0 to 100, a press at 48 takes both left and right.
        if (px - area.Left <= kEdgeGrip)
            FDragEdges |= kLeft;
        if (py - area.Top <= kEdgeGrip)
            FDragEdges |= kTop;
        if (area.Right - px <= kEdgeGrip)
            FDragEdges |= kRight;
        if (area.Bottom - py <= kEdgeGrip)
            FDragEdges |= kBottom;
        if (FDragEdges == 0)
            FDragEdges = kLeft | kTop | kRight | kBottom;
    } else {
        hit = AppendNode({px, py, px, py});
        FDragEdges = kRight | kBottom;
        Edited();
    }
    // Has to come before the first move, since a drag adds its steps to the field values that this
    // loads.
    SelectOnly(hit);
    FLastPos = pixel;
}

void TAreaEditor::pbAreaMouseMove(QMouseEvent& AEvent) {
    if (!(AEvent.buttons() & Qt::LeftButton) || !SelectedNode())
        return;
    const QPoint pixel = AEvent.position().toPoint();
    // The step is counted from the last event, not from the press: 3 pixels to the right add 24
    // cells to the dragged edges.
    const int dx = (pixel.x() - FLastPos.x()) * kCellsPerPixel;
    const int dy = (pixel.y() - FLastPos.y()) * kCellsPerPixel;
    {
        // Each field clamps to its range; the area takes all four at once below.
        const QSignalBlocker x1(seX1), x2(seX2), y1(seY1), y2(seY2);
        if (FDragEdges & kLeft)
            seX1->setValue(seX1->value() + dx);
        if (FDragEdges & kRight)
            seX2->setValue(seX2->value() + dx);
        if (FDragEdges & kTop)
            seY1->setValue(seY1->value() + dy);
        if (FDragEdges & kBottom)
            seY2->setValue(seY2->value() + dy);
    }
    FLastPos = pixel;
    seX1Change();
}

void TAreaEditor::pbAreaPaint(QPainter& APainter) {
    if (FRadarMap)
        APainter.drawImage(0, 0, FRadarMap->Radar());
    else
        APainter.fillRect(pbArea->rect(), Qt::black);
    // The brush is set once for the whole loop, the pen anew for each area. A PaintArea hook that
    // changes the brush has to put it back, or the next area is filled with it.
    APainter.setBrush(QBrush(QColor(0x80, 0, 0), Qt::FDiagPattern));
    QTreeWidgetItem* selected = SelectedNode();
    for (int i = 0; i < vstArea->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = vstArea->topLevelItem(i);
        const TRect32& area = areaNode(node)->Area;
        APainter.setPen(node == selected ? QPen(QColor(0xFF, 0, 0), 2, Qt::SolidLine)
                                         : QPen(QColor(0xFF, 0, 0), 1, Qt::DotLine));
        // A pen's outline covers the rectangle's size plus one pixel.
        if (const QRect pixels = AreaPixels(area); !pixels.isEmpty())
            APainter.drawRect(pixels.adjusted(0, 0, -1, -1));
        if (FContext.Policy.PaintArea)
            FContext.Policy.PaintArea(APainter, area);
    }
}

void TAreaEditor::btnAddAreaClick() {
    QTreeWidgetItem* node = AppendNode({0, 0, 0, 0});
    Edited();
    SelectOnly(node);
}

void TAreaEditor::btnDeleteAreaClick() {
    QTreeWidgetItem* node = SelectedNode();
    if (!node)
        return;
    {
        // The list would select a neighbour; nothing is selected after a delete.
        const QSignalBlocker blocker(vstArea);
        delete node;
        vstArea->clearSelection();
    }
    // The row is gone by now, so a hook that reads Areas() gets the shorter list.
    Edited();
    vstAreaChange();
}

void TAreaEditor::btnClearAreaClick() {
    {
        const QSignalBlocker blocker(vstArea);
        vstArea->clear();
    }
    vstAreaChange();
}

// The row takes all four fields at once, in the order left, top, right, bottom. Without a selected
// row there is no repaint and no Edited call.
void TAreaEditor::seX1Change() {
    QTreeWidgetItem* node = SelectedNode();
    if (!node)
        return;
    areaNode(node)->SetArea({seX1->value(), seY1->value(), seX2->value(), seY2->value()});
    pbArea->update();
    Edited();
}

// Runs on the list's signal, and by direct call where that signal is blocked. With no row selected
// the fields keep their last values and are only disabled.
void TAreaEditor::vstAreaChange() {
    QTreeWidgetItem* node = SelectedNode();
    const bool enabled = node != nullptr;
    for (QWidget* control :
         {static_cast<QWidget*>(btnDeleteArea), static_cast<QWidget*>(lblX), static_cast<QWidget*>(lblY),
          static_cast<QWidget*>(seX1), static_cast<QWidget*>(seX2), static_cast<QWidget*>(seY1),
          static_cast<QWidget*>(seY2), static_cast<QWidget*>(btnGrab1), static_cast<QWidget*>(btnGrab2)})
        control->setEnabled(enabled);
    if (FContext.Policy.SelectionEnabled)
        FContext.Policy.SelectionEnabled(enabled);
    if (node)
        LoadFields(areaNode(node)->Area);
    pbArea->update();
}

// Only starts the grab; GrabCorner finishes it when the selection source reports an item.
void TAreaEditor::btnGrab1Click(QObject* ASender) {
    if (!FContext.Selection)
        return;
    FGrabFirst = ASender == btnGrab1;
    FContext.Selection->AddSelectionListener({this, &TAreaEditor::GrabCorner});
    FGrabPending = true;
    if (QWidget* host = FContext.Host) {
        // Read before minimising, so that GrabCorner can bring a maximised window back as
        // maximised.
        FSavedWindowState = host->windowState();
        host->showMinimized();
    }
    FContext.Selection->ActivateSelectTool();
}

// A null item leaves the grab pending and the listener in place, so a later pick still counts.
void TAreaEditor::GrabCorner(TWorldItem* AItem) {
    if (!AItem)
        return;
    {
        const QSignalBlocker x1(seX1), x2(seX2), y1(seY1), y2(seY2);
        (FGrabFirst ? seX1 : seX2)->setValue(AItem->X());
        (FGrabFirst ? seY1 : seY2)->setValue(AItem->Y());
    }
    if (FContext.Selection)
        FContext.Selection->RemoveSelectionListener({this, &TAreaEditor::GrabCorner});
    FGrabPending = false;
    if (QWidget* host = FContext.Host)
        host->setWindowState(FSavedWindowState);
    // The fields were changed silently above, so both coordinates reach the row as one edit. If no
    // row is selected any more, nothing is written.
    seX1Change();
}
