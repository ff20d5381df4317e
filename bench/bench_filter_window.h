#pragma once

// The filter window as the filter benchmarks set it up: a 3,000-hue file with every hue checked
// and both tests on, on an offscreen application.
#include "bench_application.h"
#include "gamedata/hue_provider.h"
#include "ui/tiles/frm_filter.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <memory>

namespace bench_filter {

constexpr int kHueGroups = 375;
constexpr int kHueGroupSize = 4 + 8 * 88;

// AListed static tiles (list ids from $4000 in steps of AStep) under ARule.
struct TBenchFilterWindow {
    TBenchFilterWindow(int AListed, int AStep, TfrmFilter::TFilterRule ARule) {
        OffscreenApplication("bench");
        // Whole groups of zero bytes: valid hues without colours or names.
        HueFile.open(QIODevice::ReadOnly);
        Hues = std::make_unique<THueProvider>(HueFile, true);
        TFilterContext context;
        context.Hues = Hues.get();
        Window = std::make_unique<TfrmFilter>(context);
        for (int i = 0; i < AListed; ++i)
            Window->AddFilterTile(TfrmFilter::kFirstStaticID + AStep * i);
        Window->mnuCheckHues->trigger();
        Window->cbTileFilter->setChecked(true);
        Window->cbHueFilter->setChecked(true);
        Window->SetFilterRule(ARule);
    }

    QByteArray HueBytes{kHueGroups * kHueGroupSize, '\0'};
    QBuffer HueFile{&HueBytes};
    std::unique_ptr<THueProvider> Hues;
    std::unique_ptr<TfrmFilter> Window;
};

} // namespace bench_filter
