#pragma once

// What the drawing benchmarks share: an application, a compatibility context with a full-HD
// framebuffer, and the benchmark world's view around its centre, built and prepared once.
#include "bench_render_view.h"

#include "render/cpu_quad_hit_tester.h"
#include "render/gl_texture_factory.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <memory>

namespace bench_world {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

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

inline QGuiApplication& application() {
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
        const TViewRange blocks = ReceiveViewBlocks(Landscape, view);
        Landscape.FillDrawList(Buffer, blocks.X, blocks.Y, blocks.Width, blocks.Height, true, true, true,
                               nullptr);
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

} // namespace bench_world
