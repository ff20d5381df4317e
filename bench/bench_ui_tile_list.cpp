// The tile browser over a data folder of the game's size (16,384 terrain and 65,536 static tiles,
// every one with art and a name): filling the list, a refill with a name filter, and painting one
// screen of rows with their previews.
#include "bench_application.h"
#include "gamedata/game_resource_manager.h"
#include "render/tile_id_list_model.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "world/bit_set.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kStatics = 0x10000;

void append32(QByteArray& ABytes, uint32_t AValue) {
    char le[4];
    qToLittleEndian<uint32_t>(AValue, le);
    ABytes.append(le, 4);
}

// Written from the file layouts. Every index entry names one of two shared pictures, so the folder
// stays small while every tile has art.
class TileListFolder {
public:
    TileListFolder() {
        if (!FDir.isValid())
            std::abort();
        QByteArray art;
        for (int i = 0; i < 1012; ++i) {
            art.append(char(i & 0x1F));
            art.append(char(0x7C));
        }
        const qsizetype staticAt = art.size();
        // A 44 x 80 static: header, width, height, a table of row starts in 16-bit words, then
        // each row: one run (x offset 0, 44 colours) and the (0, 0) end.
        append32(art, 0);
        art.append(QByteArray("\x2C\x00\x50\x00", 4));
        constexpr int kRowWords = 2 + 44 + 2;
        for (int y = 0; y < 80; ++y)
            art.append(char((y * kRowWords) & 0xFF)).append(char((y * kRowWords) >> 8));
        for (int y = 0; y < 80; ++y) {
            art.append(QByteArray("\x00\x00\x2C\x00", 4));
            for (int x = 0; x < 44; ++x)
                art.append(char(x * 5)).append(char(0x03));
            art.append(QByteArray(4, '\0'));
        }
        QByteArray index;
        for (int id = 0; id < 0x4000 + kStatics; ++id) {
            append32(index, id < 0x4000 ? 0 : uint32_t(staticAt));
            append32(index, id < 0x4000 ? 2024 : uint32_t(art.size() - staticAt));
            append32(index, 0);
        }
        Put("art.mul", art);
        Put("artidx.mul", index);

        // Terrain records are 30 bytes (name at 10), static records 41 (name at 21), in groups of
        // 32 after a 4-byte header.
        QByteArray tiledata;
        for (int id = 0; id < 0x4000 + kStatics; ++id) {
            const bool land = id < 0x4000;
            if (id % 32 == 0 || id == 0x4000)
                append32(tiledata, 0);
            QByteArray record(land ? 30 : 41, '\0');
            QByteArray name = (land ? "land " : "item ") + QByteArray::number(id % 1000);
            record.replace(land ? 10 : 21, int(name.size()), name);
            tiledata += record;
        }
        Put("tiledata.mul", tiledata);
        Put("animdata.mul", QByteArray(kStatics / 8 * 548, '\0'));
        Put("hues.mul", QByteArray(708, '\0'));
        for (const char* name : {"texmaps.mul", "texidx.mul", "light.mul", "lightidx.mul"})
            Put(name, QByteArray());
    }

    QString Path() const { return FDir.path(); }

private:
    void Put(const char* AName, const QByteArray& ABytes) {
        QFile file(FDir.filePath(QString::fromLatin1(AName)));
        if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
            std::abort();
    }

    QTemporaryDir FDir;
};

// One browser of a login, both boxes checked.
struct Browser {
    Browser() {
        resources = std::make_unique<TGameResourceManager>(folder.Path());
        visible = TBitSet(0x4000 + kStatics, true);
        lights = TBitSet(kStatics + 1);
        page.resize(250, 1000);
        auto* groups = new QFrame(&page);
        groups->setGeometry(0, 60, 250, 5);
        auto* tiles = new QFrame(&page);
        tiles->setGeometry(0, 65 + 800, 250, 5);
        TTileBrowserContext context;
        context.Page = &page;
        context.Terrain = terrain = new QCheckBox(&page);
        context.Statics = statics = new QCheckBox(&page);
        context.GroupSplitter = groups;
        context.TileSplitter = tiles;
        context.GameResources = resources.get();
        context.MaxStaticID = resources->StaticTileCount();
        context.VisibleTiles = &visible;
        context.LightSourceTiles = &lights;
        browser = std::make_unique<TTileBrowser>(context);
        terrain->setChecked(true);
        statics->setChecked(true);
        // Shown, so that the view has its size and paints its rows.
        page.show();
        QApplication::processEvents();
    }

    // First: the widgets below need it.
    QApplication& app = OffscreenApplication("bench_ui_tile_list");
    TileListFolder folder;
    std::unique_ptr<TGameResourceManager> resources;
    TBitSet visible;
    TBitSet lights;
    QWidget page;
    QCheckBox* terrain = nullptr;
    QCheckBox* statics = nullptr;
    std::unique_ptr<TTileBrowser> browser;
};

Browser& browser() {
    static Browser instance;
    return instance;
}

// Target: 50 ms.
void BM_FillTileList(benchmark::State& AState) {
    Browser& b = browser();
    b.browser->edFilter->clear();
    for (auto _ : AState)
        b.browser->FillTileList();
    AState.counters["rows"] = double(b.browser->Model().rowCount());
}
BENCHMARK(BM_FillTileList)->Unit(benchmark::kMillisecond);

// Target: 50 ms.
void BM_RefillWithNameFilter(benchmark::State& AState) {
    Browser& b = browser();
    b.browser->edFilter->setText(QStringLiteral("ITEM 12"));
    for (auto _ : AState)
        emit b.browser->edFilter->editingFinished();
    AState.counters["rows"] = double(b.browser->Model().rowCount());
    b.browser->edFilter->clear();
}
BENCHMARK(BM_RefillWithNameFilter)->Unit(benchmark::kMillisecond);

// One screen of an 800-pixel list (about 18 rows) after the first decode. Target: 5 ms.
void BM_PaintOneScreenOfRows(benchmark::State& AState) {
    Browser& b = browser();
    b.browser->FillTileList();
    TTileListView* view = b.browser->vdtTiles;
    view->scrollTo(b.browser->Model().index(0x4000, 0), QAbstractItemView::PositionAtTop);
    QImage target(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view->viewport()->render(&target);
    for (auto _ : AState) {
        QPainter painter(&target);
        view->viewport()->render(&painter);
    }
    AState.counters["height"] = double(view->viewport()->height());
}
BENCHMARK(BM_PaintOneScreenOfRows)->Unit(benchmark::kMillisecond);

} // namespace
