// The steady-state frame of the map view at 1920 x 1080 on the benchmark world, all pipeline steps
// done and animations off, beside the floor of this GL: a loop that draws the same quads with the
// same textures in the same order, without lighting, colour or logic-op changes. glFinish ends every
// frame before the clock stops. Needs a display (xvfb-run); without one it reports an error.
#include "bench_render_gl.h"

#include "render/cpu_quad_hit_tester.h"
#include "render/gl_texture_factory.h"
#include "render/map_gl_state.h"
#include "render/map_render_pass.h"
#include "render/material.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace bench_world;

// The map view's frame around the pass: clear, its GL state and its projection.
void setUpFrame() {
    glClear(GL_COLOR_BUFFER_BIT);
    SetupGLState();
    SetupViewport(kWidth, kHeight, 1.0);
}

void BM_MapViewFrame(benchmark::State& AState) {
    application();
    FrameGL gl;
    if (!gl.Ready) {
        AState.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    PreparedView view;
    TMapRenderInput input;
    input.ScreenBuffer = &view.Buffer;
    input.ViewWidth = kWidth;
    input.ViewHeight = kHeight;
    TMapRenderStats stats;
    for (auto _ : AState) {
        setUpFrame();
        stats = RenderMap(input);
        glFinish();
    }
    AState.counters["entries"] = double(view.Buffer.Count());
    AState.counters["drawn"] = double(stats.Drawn);
    AState.counters["culled"] = double(stats.Culled);
    AState.counters["binds"] = double(stats.TextureBinds);
}

// The same quads and textures in the same order, with nothing but binds and vertices.
void BM_MinimalQuads(benchmark::State& AState) {
    application();
    FrameGL gl;
    if (!gl.Ready) {
        AState.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    PreparedView view;
    // Textures are made at their first use, as in the map view.
    {
        PScreenEntry entry = nullptr;
        while (view.Buffer.Iterate(entry))
            if (entry->Material)
                entry->Material->GetTexture();
    }
    for (auto _ : AState) {
        setUpFrame();
        GLuint bound = 0;
        PScreenEntry entry = nullptr;
        while (view.Buffer.Iterate(entry)) {
            if (entry->State != 0 || !entry->Material)
                continue;
            const TScreenQuad& quad = entry->DrawQuad;
            // The same entries as the map view draws: those that reach into the view.
            int left = quad[0].x(), right = left, top = quad[0].y(), bottom = top;
            for (const QPoint& point : quad) {
                left = std::min(left, point.x());
                right = std::max(right, point.x());
                top = std::min(top, point.y());
                bottom = std::max(bottom, point.y());
            }
            if (right < 0 || left > kWidth || bottom < 0 || top > kHeight)
                continue;
            const GLuint texture = entry->Material->GetTexture();
            if (texture != bound) {
                glBindTexture(GL_TEXTURE_2D, texture);
                bound = texture;
            }
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2i(quad[0].x(), quad[0].y());
            glTexCoord2f(1, 0);
            glVertex2i(quad[1].x(), quad[1].y());
            glTexCoord2f(1, 1);
            glVertex2i(quad[2].x(), quad[2].y());
            glTexCoord2f(0, 1);
            glVertex2i(quad[3].x(), quad[3].y());
            glEnd();
        }
        glFinish();
    }
    AState.counters["entries"] = double(view.Buffer.Count());
}

BENCHMARK(BM_MapViewFrame)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_MinimalQuads)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

} // namespace
