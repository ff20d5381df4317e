// The steady-state frame of the map view at 1920 x 1080 on the benchmark world, all pipeline steps
// done and animations off, beside the floor of this GL: a loop that draws the same quads with the
// same textures in the same order, without lighting, colour or logic-op changes. glFinish ends every
// frame before the clock stops. Needs a display (xvfb-run); without one it reports an error.
#include "bench_world_fixture.h"

#include "render/cpu_quad_hit_tester.h"
#include "render/gl_texture_factory.h"
#include "render/material.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "render/simple_material.h"
#include "ui/map_render_pass.h"
#include "ui/map_view_frame.h"
#include "ui/screen_entry_preparation.h"
#include "world/static_item.h"

#include <GL/glu.h>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace bench_world;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// One cached material per tile, as the texture manager holds them once warm.
class CachedMaterials final : public TEntryMaterialSource {
public:
    explicit CachedMaterials(TTextureFactory& AFactory) : FFactory(AFactory) {}
    ~CachedMaterials() override {
        for (auto& [key, material] : FCache)
            material->DelRef();
    }
    TMaterial* GetArtMaterial(int32_t AArtId) override { return Get(AArtId, 44, 44); }
    TMaterial* GetTexMaterial(int32_t ATile) override {
        return ATile % 3 == 0 ? Get(0x10000 + ATile, 64, 64) : nullptr;
    }
    TMaterial* GetStaticMaterial(const TStaticItem& AStatic) override {
        const int32_t tile = AStatic.GetTileID();
        return Get(0x4000 + tile, 10 + tile % 40, 20 + tile % 80);
    }

private:
    TMaterial* Get(int32_t AKey, int AWidth, int AHeight) {
        auto found = FCache.find(AKey);
        if (found == FCache.end()) {
            QImage picture(AWidth, AHeight, QImage::Format_ARGB32);
            picture.fill(0xFF000000u | uint32_t(AKey * 2654435761u >> 8));
            found = FCache.emplace(AKey, new TSimpleMaterial(FFactory, picture)).first;
        }
        found->second->AddRef();
        return found->second;
    }

    TTextureFactory& FFactory;
    std::map<int32_t, TMaterial*> FCache;
};

// The GL of the map view: an application, a compatibility context and a full-HD framebuffer.
struct FrameGL {
    QOffscreenSurface Surface;
    QOpenGLContext Context;
    std::unique_ptr<QOpenGLFramebufferObject> Target;
    bool Ready = false;

    FrameGL() {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        Context.setFormat(format);
        if (!Context.create())
            return;
        Surface.setFormat(Context.format());
        Surface.create();
        if (!Surface.isValid() || !Context.makeCurrent(&Surface))
            return;
        Target = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight);
        Target->bind();
        Ready = true;
    }
};

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_ui_frame";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// The benchmark world's view around its centre, built and prepared once.
struct PreparedView {
    TBenchTiles Tiles;
    TLandscape Landscape{kBlocks, kBlocks, Tiles.GameData(), TPacketSender()};
    TGLTextureFactory Factory;
    CachedMaterials Materials{Factory};
    TScreenBuffer Buffer{std::make_unique<TCpuQuadHitTester>()};

    PreparedView() {
        const TMapViewGeometry view{kWidth, kHeight, kCells / 2, kCells / 2};
        const TVisibleRange range = TVisibleRange::Of(view, kCells, kCells);
        TViewRange blocks;
        blocks.X = uint16_t(view.CenterX + range.LowOffsetX);
        blocks.Y = uint16_t(view.CenterY + range.LowOffsetY);
        blocks.Width = uint16_t(range.RangeX);
        blocks.Height = uint16_t(range.RangeY);
        Landscape.RequestBlocks(blocks.BlockX1(), blocks.BlockY1(), blocks.BlockX2(), blocks.BlockY2());
        TPayloadStream payload(ViewBlocksPayload(blocks));
        Landscape.OnBlocksPacket(payload.Stream());
        Landscape.FillDrawList(Buffer, blocks.X, blocks.Y, blocks.Width, blocks.Height, true, true, true, nullptr);
        TScreenEntryPreparation preparation(Landscape, Materials);
        preparation.Geometry = view;
        PScreenEntry entry = nullptr;
        while (Buffer.Iterate(entry))
            preparation.PrepareScreenEntry(*entry);
        Buffer.RebuildJumpPointers();
    }
    ~PreparedView() {
        Buffer.Clear();
        Factory.DeletePendingTextures();
    }
};

void setUpFrame() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, kWidth, kHeight, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT);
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
    input.Pipeline.IsBuilt = input.Pipeline.IsSorted = input.Pipeline.IsFiltered = [] { return true; };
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
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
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
