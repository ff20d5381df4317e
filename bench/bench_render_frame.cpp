// The steady-state frame of the map view at 1920 x 1080 on the benchmark world, all pipeline steps
// done and animations off, beside the floor of this GL: a loop that draws the same quads with the
// same textures in the same order, without lighting, colour or logic-op changes: the quads the map
// view draws (those that reach into the view), each with the texture the map view lays on it (the
// terrain texture of a stretched cell) and its corners in the map view's order. glFinish ends every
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
#include <array>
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
            for (TMaterial* material : {entry->TexMaterial, entry->Material})
                if (material)
                    material->GetTexture();
    }
    // The corners in the map view's order and their texture coordinates: the terrain texture
    // turned onto the diamond (top, left, bottom, right), a picture from its top-left corner.
    constexpr std::array<int, 4> kStretchedCorners{0, 3, 2, 1};
    constexpr std::array<std::array<GLfloat, 2>, 4> kStretchedCoords{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    constexpr std::array<int, 4> kArtCorners{0, 1, 2, 3};
    constexpr std::array<std::array<GLfloat, 2>, 4> kArtCoords{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    uint32_t drawn = 0;
    for (auto _ : AState) {
        setUpFrame();
        GLuint bound = 0;
        drawn = 0;
        PScreenEntry entry = nullptr;
        while (view.Buffer.Iterate(entry)) {
            const bool stretched = entry->TexMaterial != nullptr;
            TMaterial* material = stretched ? entry->TexMaterial : entry->Material;
            if (entry->State == 1 || !material)
                continue;
            // The same entries as the map view draws: those whose drawn area reaches into the view.
            const TScreenRect bounds = EntryDrawBounds(*entry, false);
            if (bounds.Right <= 0 || bounds.Bottom <= 0 || bounds.Left >= kWidth || bounds.Top >= kHeight)
                continue;
            ++drawn;
            const GLuint texture = material->GetTexture();
            if (texture != bound) {
                glBindTexture(GL_TEXTURE_2D, texture);
                bound = texture;
            }
            const auto& corners = stretched ? kStretchedCorners : kArtCorners;
            const auto& coords = stretched ? kStretchedCoords : kArtCoords;
            glBegin(GL_QUADS);
            for (size_t k = 0; k < 4; ++k) {
                glTexCoord2f(coords[k][0], coords[k][1]);
                const QPoint& corner = entry->DrawQuad[size_t(corners[k])];
                glVertex2i(corner.x(), corner.y());
            }
            glEnd();
        }
        glFinish();
    }
    AState.counters["entries"] = double(view.Buffer.Count());
    AState.counters["drawn"] = double(drawn);
}

BENCHMARK(BM_MapViewFrame)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);
BENCHMARK(BM_MinimalQuads)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

} // namespace
