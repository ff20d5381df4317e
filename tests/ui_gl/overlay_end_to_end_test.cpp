// A login against the test map server with a resource file of known pictures: the flat view
// labels each cell with its altitude, the scroll arrows show over the view and the one found under
// the pointer scrolls it, and the light level darkens the map but not the arrows.
#include "gamedata/game_resource_manager.h"
#include "gamedata/resource_manager.h"
#include "net/dm_network.h"
#include "render/gl_text.h"
#include "render/light_manager.h"
#include "render/overlay_ui.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/tools/frm_lightlevel.h"
#include "world/landscape.h"
#include "world/map_cell.h"

#include "support/file_bytes.h"
#include "support/game_data_writer.h"
#include "support/gl_test_context.h"
#include "support/login_test.h"
#include "support/packet_bytes.h"
#include "support/program_resource_writer.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include <QAction>
#include <QCursor>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

constexpr uint16_t kBlocks = 4;
constexpr uint16_t kCentre = kBlocks * 8 / 2;
constexpr int kViewWidth = 400;
constexpr int kViewHeight = 300;
constexpr int kArrow = 32;
constexpr QRgb kWhite = 0xFFFFFFFF;

bool near(QRgb AActual, QRgb AExpected, int ATolerance) {
    return std::abs(qRed(AActual) - qRed(AExpected)) <= ATolerance &&
           std::abs(qGreen(AActual) - qGreen(AExpected)) <= ATolerance &&
           std::abs(qBlue(AActual) - qBlue(AExpected)) <= ATolerance;
}

QImage solid(int AWidth, int AHeight, QRgb AColour) {
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(AColour);
    return image;
}

// Opaque white arrows; a font whose digits, minus and "A" are solid 6 x 8 boxes with a pen
// advance of 7.
std::vector<QByteArray> knownResources() {
    using namespace ProgramResources;
    std::vector<Glyph> glyphs;
    for (const char character : QByteArray("-0123456789A"))
        glyphs.push_back({uint8_t(character), 0, 7, 6, 8, 0, 0, 1, 1});
    return {Png(solid(kArrow, kArrow, kWhite)),
            Png(solid(kArrow, kArrow, kWhite)),
            Png(solid(44, 44, qRgba(0, 0, 255, 128))),
            Png(solid(8, 8, kWhite)),
            FontMetrics(4, glyphs),
            Png(solid(24, 24, kWhite))};
}

class OverlayEndToEnd : public LoginTest {
protected:
    void SetUp() override {
        SharedContext& gl = GLContext();
        if (!gl.Missing.isEmpty())
            GTEST_SKIP() << gl.Missing.toStdString();
        LoginTest::SetUp();
        const QString resourceFile = resourceDir.filePath(QStringLiteral("vellmar.dat"));
        WriteFileBytes(resourceFile, ProgramResources::ResourceFile(knownResources()));
        ResourceManager = std::make_unique<TResourceManager>(resourceFile);
        data.PutSample();
        ASSERT_NE(ServeTestLogin(server, kBlocks, data.Path()).Port, 0);
        world = &server.ServeWorld(kBlocks, kBlocks, 20240611, 4, 0);
        window = LogInWithWindows(frontEnd, network, server.Port(), data.Path());
        ASSERT_TRUE(window);

        const DriverAllocations driver;
        window->oglGameWindow->setFixedSize(kViewWidth, kViewHeight);
        window->show();
        window->SetViewPosition(kCentre, kCentre);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(waitFor([] {
            for (uint16_t bx = 0; bx < kBlocks; ++bx)
                for (uint16_t by = 0; by < kBlocks; ++by)
                    if (!GameResources->LandscapeAs<TLandscape>()->GetMapBlock(bx, by))
                        return false;
            return true;
        }));
    }
    void AfterLogOut() override { ResourceManager.reset(); }

    // The frame after a paint of the current state.
    QImage frame() {
        const DriverAllocations driver;
        window->oglGameWindow->repaint();
        QImage image = window->oglGameWindow->grabFramebuffer();
        return image.scaled(kViewWidth, kViewHeight).convertToFormat(QImage::Format_RGB32);
    }

    // The pointer comes into the map view.
    void hover(const QPoint& AAt) {
        // The system's pointer goes there too: a refresh of the hover reads where it is.
        QCursor::setPos(window->oglGameWindow->mapToGlobal(AAt));
        QTest::mouseMove(window->oglGameWindow, AAt);
        ASSERT_TRUE(waitFor([&] { return window->OverlayUI()->Visible; }));
    }

    QTemporaryDir resourceDir;
    SyntheticGameData::DataFolder data;
    TestMapServer server;
    TestWorld* world = nullptr;
    TfrmMain* window = nullptr;
};

TEST_F(OverlayEndToEnd, TheFlatViewLabelsEachCellWithItsAltitude) {
    const QPoint cell(kCentre + 1, kCentre - 1);
    int32_t sx = 0, sy = 0;
    window->MapToScreen(uint16_t(cell.x()), uint16_t(cell.y()), sx, sy);
    const int z = world->CellAt(uint16_t(cell.x()), uint16_t(cell.y())).Z;
    const QByteArray text = QByteArray::number(z);
    // The label is centred in the cell's 44 x 44 rectangle at altitude 0; its first glyph is a box.
    const int width = 7 * int(text.size());
    const QPoint glyph(sx - 22 + (44 - width) / 2 + 3, sy + (44 - 8) / 2 + 4);

    // Statics off: they would cover the labels of their cells.
    window->tbStatics->click();
    ASSERT_FALSE(window->tbStatics->isChecked());
    window->acFlat->trigger();
    ASSERT_TRUE(window->acFlat->isChecked());
    const QRgb unlabelled = frame().pixel(glyph);
    EXPECT_FALSE(near(unlabelled, kWhite, 30)) << std::hex << unlabelled;

    window->mnuFlatShowHeight->trigger();
    ASSERT_TRUE(window->mnuFlatShowHeight->isChecked());
    EXPECT_TRUE(waitFor([&] { return near(frame().pixel(glyph), kWhite, 12); }))
        << std::hex << frame().pixel(glyph);
    // Every terrain cell of the view has its own altitude as its label.
    int labelled = 0;
    PScreenEntry entry = nullptr;
    while (window->ScreenBuffer()->Iterate(entry)) {
        const auto* mapCell = dynamic_cast<const TMapCell*>(entry->Item);
        if (!mapCell)
            continue;
        ASSERT_TRUE(entry->Text) << mapCell->X() << ", " << mapCell->Y();
        EXPECT_EQ(entry->Text->Text, QByteArray::number(mapCell->GetZ()));
        ++labelled;
    }
    EXPECT_GT(labelled, 0);
}

TEST_F(OverlayEndToEnd, TheArrowUnderThePointerIsInvertedAndScrollsTheView) {
    // Two steps up and to the right stay inside the map.
    window->SetViewPosition(kCentre - 8, kCentre + 8);
    // The right arrow sits 10 pixels from the right edge, in the middle of it.
    const QPoint onRight(kViewWidth - 10 - kArrow / 2, kViewHeight / 2);
    // The arrow under the pointer is the active one, drawn inverted; a press on it starts the
    // movement timer, which moves the view at once.
    hover(onRight);
    ASSERT_EQ(window->OverlayUI()->ActiveArrow, 3);
    EXPECT_TRUE(near(frame().pixel(onRight), qRgb(0, 0, 0), 12)) << "the active arrow is inverted";
    QTest::mousePress(window->oglGameWindow, Qt::LeftButton, Qt::NoModifier, onRight);
    EXPECT_EQ(window->ViewX(), kCentre);
    EXPECT_EQ(window->ViewY(), kCentre);
    EXPECT_TRUE(waitFor([&] { return window->ViewX() == kCentre + 8; }));
    QTest::mouseRelease(window->oglGameWindow, Qt::LeftButton, Qt::NoModifier, onRight);
    window->tmMovement->stop();
    // The server hears where the view went.
    EXPECT_TRUE(waitFor([&] {
        const auto& received = server.Received();
        return !received.empty() && received.back().Bytes == PositionPacket(kCentre + 8, kCentre - 8);
    }));
}

TEST_F(OverlayEndToEnd, TheLightLevelDarkensTheMapButNotTheArrows) {
    const QPoint onMap(kViewWidth / 2, kViewHeight / 2 + 40);
    const QPoint onArrow(10 + kArrow / 2, 10 + kArrow / 2);
    hover(QPoint(kViewWidth / 2, kViewHeight / 2));
    const QImage lit = frame();
    ASSERT_TRUE(near(lit.pixel(onArrow), kWhite, 12));

    TfrmLightlevel* light = window->ToolWindows().frmLightlevel;
    ASSERT_NE(light, nullptr);
    light->tbLightlevel->setValue(16);
    EXPECT_EQ(window->LightManager()->LightLevel, 16);
    const QImage dark = frame();
    const QRgb was = lit.pixel(onMap);
    const QRgb expected = qRgb(qRed(was) / 2, qGreen(was) / 2, qBlue(was) / 2);
    EXPECT_TRUE(near(dark.pixel(onMap), expected, 3)) << std::hex << dark.pixel(onMap) << " for " << expected;
    EXPECT_TRUE(near(dark.pixel(onArrow), kWhite, 12)) << "drawn after the overlay";
}

} // namespace
