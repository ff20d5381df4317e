#include "bench_application.h"
#include "ui/common/paint_box.h"
#include "ui/radar/frm_radar_map.h"

#include "net/packet_handlers.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One paint of the radar image with the view marker, offscreen, as every move of the view asks
// for one: target 2 ms for a map of 768 x 512 blocks.
void BM_RadarPaintWithMarker(benchmark::State& state) {
    OffscreenApplication("bench_ui_radar");
    InitializePacketHandlers();

    TfrmRadarMapContext context;
    context.Width = 768;
    context.Height = 512;
    context.ConfigDir = QStringLiteral("/nonexistent/");
    int step = 0;
    context.ViewPosition = [&step] { return QPoint(8 * (step % 768), 8 * (step % 512)); };
    auto radar = std::make_unique<TfrmRadarMap>(context);
    QImage target(radar->pbRadar->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        ++step;
        radar->pbRadar->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    radar.reset();
    FinalizePacketHandlers();
}
BENCHMARK(BM_RadarPaintWithMarker)->Unit(benchmark::kMillisecond);

} // namespace
