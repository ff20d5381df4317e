/*
 * Links the view's switches to their effects on the map view and reads their state back out.
 * Connect turns each action into a small set of effects, which are carried out through the
 * caller's hooks. Switches and Filters change nothing: they copy the present state of the controls
 * into settings structures, and tolerate tool windows that are null.
 */
#include "ui/main_window/view_switch_table.h"

#include "render/draw_list_filter.h"
#include "ui/main_window/frm_main_components.h"
#include "ui/map_view/map_view.h"
#include "ui/tiles/frm_filter.h"
#include "ui/tools/frm_boundaries.h"
#include "ui/tools/frm_virtual_layer.h"

#include <QAction>
#include <QCheckBox>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <memory>

namespace {

// Single bits, so that a row can combine them: FilterStale | Repaint is 0x6 and leaves out the
// rebuild.
enum TEffect { Rebuild = 0x1, FilterStale = 0x2, Repaint = 0x4 };

struct TSwitchRow {
    QAction* Action;
    int Effects;
    // Runs first: brings a control in line with the new state.
    std::function<void()> Before;
};

} // namespace

void TViewSwitchTable::Connect(TfrmMainComponents& AComponents, QObject* AContext, THooks AHooks) {
    TfrmMainComponents& c = AComponents;
    // The connections share one copy of the hooks, which lives on after this call until the last
    // connection is gone.
    const auto hooks = std::make_shared<const THooks>(std::move(AHooks));
    const auto run = [hooks](int AEffects) {
        // The order is the same for any combination: the filter is marked stale before a rebuild,
        // and the repaint is requested last.
        if (AEffects & FilterStale)
            hooks->MarkFilterStale();
        if (AEffects & Rebuild)
            hooks->Rebuild();
        if (AEffects & Repaint)
            hooks->RequestRepaint();
    };

    // Some Before functions refer to the components, which therefore must outlive the connections.
    const TSwitchRow rows[] = {
        {c.acTerrain, Rebuild, {}},
        {c.acFlat, Rebuild, {}},
        {c.acNoDraw, Rebuild, {}},
        {c.acWalkable, FilterStale | Repaint, {}},
        {c.mnuFlatShowHeight, Rebuild, [&c] { c.tbFlat->setChecked(c.acFlat->isChecked()); }},
        {c.mnuShowGrid, Rebuild | Repaint, [&c] { c.tbTerrain->setChecked(c.acTerrain->isChecked()); }},
        {c.mnuShowLightSource, Rebuild | Repaint, {}},
        {c.mnuShowAnimations, Rebuild, [&c, hooks] { hooks->SetUseAnims(c.mnuShowAnimations->isChecked()); }},
        {c.mnuWhiteBackground, Repaint, {}},
    };
    // The row is copied into the slot because the array ends with this function. AContext bounds
    // the connections: they go when it is destroyed.
    for (const TSwitchRow& row : rows)
        QObject::connect(row.Action, &QAction::triggered, AContext, [row, run] {
            // Most rows have no such step, and calling an empty std::function would throw.
            if (row.Before)
                row.Before();
            run(row.Effects);
        });
    // A plain button rather than an action, so it is connected by clicked and stands outside the
    // table.
    QObject::connect(c.tbStatics, &QToolButton::clicked, AContext, [run] { run(Rebuild); });
}

TMapViewSwitches TViewSwitchTable::Switches(const TfrmMainComponents& AComponents,
                                            const TfrmVirtualLayer* ALayer) {
    const TfrmMainComponents& c = AComponents;
    TMapViewSwitches switches;
    switches.Terrain = c.acTerrain->isChecked();
    switches.Statics = c.tbStatics->isChecked();
    switches.NoDraw = c.acNoDraw->isChecked();
    switches.Entries.FlatView = c.acFlat->isChecked();
    switches.Entries.FlatShowHeight = c.mnuFlatShowHeight->isChecked();
    switches.Entries.ShowGrid = c.mnuShowGrid->isChecked();
    switches.Entries.ShowLightSource = c.mnuShowLightSource->isChecked();
    switches.FlatGrid = c.tbFlat->isChecked();
    switches.SelectTool = c.acSelect->isChecked();
    switches.WhiteBackground = c.mnuWhiteBackground->isChecked();
    // Without the window both fields keep the defaults of TMapViewSwitches.
    if (ALayer) {
        switches.ShowVirtualLayer = ALayer->cbShowLayer->isChecked();
        // The narrow type holds -128 to 127, so the control's range has to stay within that.
        switches.VirtualLayerZ = int8_t(ALayer->seZ->value());
    }
    return switches;
}

TDrawListFilterSettings TViewSwitchTable::Filters(const TfrmMainComponents& AComponents,
                                                  const TfrmBoundaries* ABoundaries,
                                                  const TfrmFilter* AFilter) {
    TDrawListFilterSettings settings;
    if (ABoundaries) {
        settings.MinZ = ABoundaries->tbMinZ->value();
        settings.MaxZ = ABoundaries->tbMaxZ->value();
    }
    // Both are needed: with the button up or no filter window, PassesFilter stays as the structure
    // initialises it.
    if (AComponents.tbFilter->isChecked() && AFilter)
        settings.PassesFilter = AFilter->FilterTest();
    settings.WalkMarks = AComponents.acWalkable->isChecked();
    return settings;
}
