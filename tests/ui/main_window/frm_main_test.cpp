/*
 * Runs the whole main window against synthetic game data, a written program resource file and
 * temporary folders, and checks layout, packets, access rules, stored settings and cleanup. The
 * fixture hands the window a context whose callbacks append to vectors and counters, so a test
 * acts through widgets and then reads what was recorded. Settings tests show a window, change it,
 * close it and make a second one on the same folder, because restoring waits for the first show
 * and saving for the close. Failure tests check that a constructor that throws leaves no callbacks
 * behind.
 */
#include "ui/main_window/frm_main.h"

#include "gamedata/data_file_error.h"
#include "gamedata/game_resource_manager.h"
#include "gamedata/resource_manager.h"
#include "net/packet_handlers.h"
#include "platform/enhanced_memory_stream.h"
#include "platform/message_dialog.h"
#include "render/land_texture_manager.h"
#include "render/tile_id_list_model.h"
#include "support/file_bytes.h"
#include "support/game_data_writer.h"
#include "support/packet_bytes.h"
#include "support/program_resource_writer.h"
#include "ui/main_window/frm_about.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "ui/radar/frm_radar_map.h"
#include "ui/radar/locations_page.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tools/fake_cursor.h"
#include "ui/tools/frm_boundaries.h"
#include "ui/tools/frm_draw_settings.h"
#include "ui/tools/frm_elevate_settings.h"
#include "ui/tools/frm_lightlevel.h"
#include "ui/tools/frm_move_settings.h"
#include "ui/tools/frm_virtual_layer.h"
#include "world/landscape.h"
#include "world/landscape_game_data.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Sixteen blocks give 128 cells a side with coordinates 0 to 127, so kMapCells itself is the first
// coordinate outside the map.
constexpr uint16_t kMapBlocks = 16;
constexpr int kMapCells = kMapBlocks * 8;

// Makes a deep copy, so the bytes outlive the packet, which is freed as soon as the Send callback
// returns.
QByteArray bytesOf(TPacket& APacket) {
    TEnhancedMemoryStream& stream = APacket.Stream();
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
}

// The colour is arbitrary; the tests look at the side length alone to tell which picture ended up
// where.
QByteArray png(int ASide) {
    QImage image(ASide, ASide, QImage::Format_ARGB32);
    image.fill(0xFF336699u);
    return ProgramResources::Png(image);
}

// The position in this list is the resource's identity: two arrows, the virtual layer tile, the
// font image, the font metrics and the light source marker, numbered 0 to 5. Reordering it would
// break the bad resource rows, which refer to these numbers.
std::vector<QByteArray> goodResources() {
    // Two leading bytes and one record of 25 bytes. The 4 written to the first byte comes back as
    // the font's SpaceWidth in the layout test.
    QByteArray metrics(2 + 25, '\0');
    metrics[0] = 4;
    return {png(8), png(8), png(44), png(16), metrics, png(24)};
}

// SetUp prepares the data but makes no window, because many tests must first place files, swap the
// resources or choose an access level. Such a test does that and then calls create().
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appDir.isValid() && configDir.isValid());
        // Dialog messages are collected as text instead of blocking the test. The handler captures
        // this fixture, so TearDown has to put the previous one back.
        previousHandler =
            SetMessageDialogHandler([this](TMessageKind, const QString& ACaption, const QString& AText) {
                messages << ACaption + QStringLiteral(": ") + AText;
            });
        // The sample files must exist before the resource manager opens the folder, and the
        // landscape in turn takes its tile data from that manager.
        data.PutSample();
        resources = std::make_unique<TGameResourceManager>(data.Path());
        landscape = std::make_unique<TLandscape>(kMapBlocks, kMapBlocks,
                                                 TLandscapeGameData::FromResources(*resources),
                                                 [](std::unique_ptr<TPacket>) {});
        WriteResources(goodResources());
    }

    // Frees users before what they use: the window has plain pointers to the landscape and both
    // resource managers, and on destruction it still clears its callbacks in the landscape.
    void TearDown() override {
        window.reset();
        programResources.reset();
        landscape.reset();
        resources.reset();
        SetMessageDialogHandler(previousHandler);
    }

    void WriteResources(const std::vector<QByteArray>& AResources) {
        // The old manager goes before its file is overwritten. Call this before create(), since a
        // window made earlier would keep a pointer to the freed manager.
        programResources.reset();
        const QString path = appDir.filePath(QStringLiteral("vellmar.dat"));
        WriteFileBytes(path, ProgramResources::ResourceFile(AResources));
        programResources = std::make_unique<TResourceManager>(path);
    }

    TfrmMainContext context() {
        TfrmMainContext made;
        made.Landscape = landscape.get();
        made.GameResources = resources.get();
        made.Resources = programResources.get();
        made.Send = [this](std::unique_ptr<TPacket> APacket) { sent.push_back(bytesOf(*APacket)); };
        made.Disconnect = [this] { ++disconnects; };
        made.CheckClose = [this](QObject* ASender) { checkCloseSenders.push_back(ASender); };
        made.Username = QStringLiteral("alice");
        // The level is read at the time of the call, so a test can change it after creation and
        // have ApplyAccessLevel see the new value.
        made.AccessLevel = [this] { return level; };
        made.AppDir = appDir.path();
        made.ConfigDir = configDir.path() + QStringLiteral("/cfg");
        made.RandomSeed = 1;
        return made;
    }

    // The main window with the option windows that it shows and reads, owned by it as the
    // session windows make them.
    TfrmMain& create() {
        // If the constructor throws, the assignment does not happen and window stays null, which
        // the failure tests check.
        window = std::make_unique<TfrmMain>(context());
        // The hooks come from the window itself, so it has to exist before the option windows can
        // be made.
        const TToolWindowHooks hooks = window->ToolWindowHooks();
        window->SetToolWindows(
            {new TfrmDrawSettings(hooks, window.get()), new TfrmMoveSettings(hooks, window.get()),
             new TfrmElevateSettings(window.get()), new TfrmBoundaries(hooks, window.get()),
             new TfrmVirtualLayer(hooks, window.get()), new TfrmLightlevel(window.get())});
        return *window;
    }

    // Goes through the option windows, so it works after create() but not for a window made
    // without SetToolWindows.
    QSlider* lightLevelBar() const { return window->ToolWindows().frmLightlevel->tbLightlevel; }

    QString settingsFile() const { return configDir.path() + QStringLiteral("/cfg/Vellmar.xml"); }

    // Gives null when the name is missing or belongs to an object of another type, so a lookup
    // checks both at once.
    template <class T> T* find(const char* AName) const {
        return window->findChild<T*>(QLatin1String(AName));
    }

    QTemporaryDir appDir;
    QTemporaryDir configDir;
    SyntheticGameData::DataFolder data;
    std::unique_ptr<TGameResourceManager> resources;
    std::unique_ptr<TLandscape> landscape;
    std::unique_ptr<TResourceManager> programResources;
    std::unique_ptr<TfrmMain> window;
    // Holds the position packets sent during creation as well, so tests that compare later traffic
    // clear it first.
    std::vector<QByteArray> sent;
    std::vector<QObject*> checkCloseSenders;
    int disconnects = 0;
    // The default allows editing but hides the administration menu; tests that need another level
    // set it before or after create().
    TAccessLevel level = TAccessLevel::alNormal;
    QStringList messages;
    TMessageDialogHandler previousHandler;
};

// Names matter beyond this test: the settings files written below use frmMain and acFlat as XML
// elements, and other tests find controls by name. A failing lookup prints the name that is
// missing.
TEST_F(MainWindowTest, EveryComponentCarriesItsName) {
    create();
    EXPECT_EQ(window->objectName(), QStringLiteral("frmMain"));
    for (const char* name : {"acSelect",
                             "acDraw",
                             "acMove",
                             "acElevate",
                             "acDelete",
                             "acHue",
                             "acBoundaries",
                             "acVirtualLayer",
                             "acFilter",
                             "acUndo",
                             "acTerrain",
                             "acFlat",
                             "acNoDraw",
                             "acLightlevel",
                             "acWalkable",
                             "mnuReloadGroups",
                             "mnuDisconnect",
                             "mnuExit",
                             "mnuFlush",
                             "mnuShutdown",
                             "mnuAccountControl",
                             "mnuRegionControl",
                             "mnuLargeScaleCommands",
                             "mnuAutoHideGroupList",
                             "mnuAutoHideRandomList",
                             "mnuCompactHueSettings",
                             "mnuShowAnimations",
                             "mnuSecurityQuestion",
                             "mnuWhiteBackground",
                             "mnuAbout",
                             "mnuFlatShowHeight",
                             "mnuShowGrid",
                             "mnuShowLightSource",
                             "mnuGoToClient"})
        EXPECT_NE(find<QAction>(name), nullptr) << name;
    for (const char* name : {"mnuVellmar", "mnuAdministration", "mnuSettings", "mnuHelp",
                             "pmFlatViewSettings", "pmViewTerrainSettings", "pmLightSettings", "pmClients"})
        EXPECT_NE(find<QMenu>(name), nullptr) << name;
    for (const char* name :
         {"tbDisconnect", "tbSelect", "tbDrawTile", "tbMoveTile", "tbElevateTile", "tbDeleteTile", "tbSetHue",
          "tbUndo", "tbBoundaries", "tbVirtualLayer", "tbFilter", "tbTerrain", "tbStatics", "tbNoDraw",
          "tbWalkable", "tbLightlevel", "tbFlat", "tbRadarMap"})
        EXPECT_NE(find<QToolButton>(name), nullptr) << name;
    for (const char* name : {"pnlBottom", "pnlChatHeader", "pnlChat", "spChat", "spGroupList", "spTileList"})
        EXPECT_NE(find<QFrame>(name), nullptr) << name;
    // Asking for a plain QWidget accepts any page class, so this checks the names and says little
    // about the type.
    for (const char* name : {"tsTiles", "tsClients", "tsLocations"})
        EXPECT_NE(find<QWidget>(name), nullptr) << name;
    for (const char* name : {"tmMovement", "tmGrabTileInfo"})
        EXPECT_NE(find<QTimer>(name), nullptr) << name;
    for (const char* name : {"edX", "edY"})
        EXPECT_NE(find<QSpinBox>(name), nullptr) << name;
    for (const char* name : {"cbTerrain", "cbStatics"})
        EXPECT_NE(find<QCheckBox>(name), nullptr) << name;
    EXPECT_NE(find<QMenuBar>("MainMenu1"), nullptr);
    EXPECT_NE(find<QToolBar>("tbMain"), nullptr);
    EXPECT_NE(find<QTabWidget>("pcLeft"), nullptr);
    EXPECT_NE(find<QListWidget>("lbClients"), nullptr);
    EXPECT_NE(find<QTreeWidget>("vstChat"), nullptr);
    EXPECT_NE(find<QLineEdit>("edChat"), nullptr);
    EXPECT_NE(find<TGameWindowView>("oglGameWindow"), nullptr);
    EXPECT_NE(find<QObject>("ActionList1"), nullptr);
}

TEST_F(MainWindowTest, TheLayoutStartsAsStored) {
    create();
    EXPECT_EQ(window->btnGoTo->text(), QStringLiteral("Идти"));
    EXPECT_EQ(window->lblTipC->text(), QStringLiteral("Подсказка: "));
    EXPECT_TRUE(window->lblTipC->font().bold());
    EXPECT_EQ(window->lblTip->text(),
              QStringLiteral("Нажатие правой кнопки мышки покажет меню со всеми инструментами."));
    EXPECT_EQ(window->lblChatHeaderCaption->text(), QStringLiteral("Чат и Сообщения"));
    EXPECT_EQ(window->pcLeft->tabText(0), QStringLiteral("Тайлы"));
    EXPECT_EQ(window->pcLeft->tabText(1), QStringLiteral("Клиенты"));
    EXPECT_EQ(window->pcLeft->tabText(2), QStringLiteral("Локации"));
    EXPECT_TRUE(window->pnlChat->isHidden());
    EXPECT_TRUE(window->spChat->isHidden());
    EXPECT_TRUE(window->lbClients->isSortingEnabled());
    EXPECT_EQ(window->tbSelect->toolTip(), QStringLiteral("Выбор тайлов"));
    EXPECT_EQ(window->tbTerrain->toolTip(), QStringLiteral("Отображать рельеф"));
    EXPECT_EQ(window->minimumSize(), QSize(750, 500));
    EXPECT_EQ(window->tmMovement->interval(), 500);
    EXPECT_FALSE(window->tmMovement->isActive());
    EXPECT_EQ(window->tmGrabTileInfo->interval(), 250);
    // The largest value is the number of cells, not the last cell.
    EXPECT_EQ(window->edX->maximum(), kMapCells);
    EXPECT_EQ(window->edY->maximum(), kMapCells);
    // No pass has run on the draw list yet, so no flag is set until the pipeline is completed or a
    // paint builds it.
    EXPECT_EQ(window->ScreenBufferState(), TfrmMain::TScreenBufferState());
    // The fixture writes no vlight.txt, so no static is marked, though the set is already sized.
    // One more than MaxStaticID makes the highest id a valid index.
    EXPECT_EQ(window->LightSourceTiles().CountSet(), 0u);
    EXPECT_EQ(window->LightSourceTiles().Size(), uint64_t(landscape->MaxStaticID()) + 1);
    EXPECT_EQ(window->VLayerImage()->size(), QSize(44, 44));
    EXPECT_EQ(window->VLightSourceImage()->size(), QSize(24, 24));
    // The metrics: a space advance of 4 and one whole record.
    EXPECT_EQ(window->GLFont()->SpaceWidth, 4);
    EXPECT_EQ(window->GLFont()->FontInfo.size(), 1u);
    EXPECT_EQ(window->GLFont()->FontImage.size(), QSize(16, 16));
    // The 8 is the side of the first picture in goodResources.
    EXPECT_EQ(window->OverlayUI()->Arrows[0]->RealWidth, 8);
    // The hint stored on a button outlives a change of its action.
    window->acDraw->setEnabled(false);
    EXPECT_EQ(window->tbDrawTile->toolTip(), QStringLiteral("Рисование тайлов"));
}

// Both sides of the window's life are checked here: what it registers when created, and that it
// removes all of it when destroyed.
TEST_F(MainWindowTest, CreationSendsPositionZeroTwiceAndRegistersTheClientReceiver) {
    create();
    EXPECT_EQ(sent, (std::vector<QByteArray>{PositionPacket(0, 0), PositionPacket(0, 0)}));
    EXPECT_EQ(window->ViewX(), 0);
    EXPECT_EQ(window->ViewY(), 0);
    ASSERT_NE(PacketHandlers[0x0C], nullptr);
    EXPECT_EQ(PacketHandlers[0x0C]->PacketLength(), 0u);
    EXPECT_TRUE(landscape->OnNewBlock && landscape->OnStaticInserted && landscape->OnChange);

    // A chat message reaches the chat through the receiver, and nothing is sent back.
    TEnhancedMemoryStream payload;
    payload.WriteByte(0x05);
    payload.WriteStringNull("bob");
    payload.WriteStringNull("hi");
    // Writing leaves the position at the end, and the receiver reads from the current position on.
    payload.SetPosition(0);
    PacketHandlers[0x0C]->Process(payload);
    // The two are the position packets from creation.
    EXPECT_EQ(sent.size(), 2u);
    ASSERT_EQ(window->vstChat->topLevelItemCount(), 1);
    EXPECT_EQ(window->vstChat->topLevelItem(0)->text(2), QStringLiteral("hi"));

    window.reset();
    EXPECT_EQ(PacketHandlers[0x0C], nullptr);
    // The landscape outlives the window, so a callback left in it would call into a freed object
    // at the next change.
    EXPECT_FALSE(landscape->OnNewBlock || landscape->OnMapChanged || landscape->OnStaticDeleted ||
                 landscape->OnStaticElevated || landscape->OnStaticHued || landscape->OnStaticInserted ||
                 landscape->OnChange);
}

// The coordinates are what is typed into the two boxes, and moves tells whether the button should
// accept them.
struct PositionRow {
    const char* name;
    int x;
    int y;
    bool moves;
};

std::ostream& operator<<(std::ostream& AStream, const PositionRow& ARow) {
    return AStream << ARow.name;
}

class MainWindowPositionTest : public MainWindowTest, public ::testing::WithParamInterface<PositionRow> {};

TEST_P(MainWindowPositionTest, TheGoToButtonMovesTheViewOnlyInsideTheMap) {
    create();
    // The start at 5, 6 is neither the origin nor an edge, so a refused jump can be told from one
    // that was reset or held at the border.
    window->SetViewPosition(5, 6);
    sent.clear();
    window->edX->setValue(GetParam().x);
    window->edY->setValue(GetParam().y);
    window->btnGoTo->click();
    if (GetParam().moves) {
        // A single packet also shows that typing into the boxes sends nothing; the jump waits for
        // the button.
        EXPECT_EQ(sent,
                  std::vector<QByteArray>{PositionPacket(uint16_t(GetParam().x), uint16_t(GetParam().y))});
        EXPECT_EQ(window->ViewX(), GetParam().x);
        EXPECT_EQ(window->ViewY(), GetParam().y);
    } else {
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(window->ViewX(), 5);
        EXPECT_EQ(window->ViewY(), 6);
    }
}

// The boxes accept 128 because their maximum is the number of cells, so the button has to refuse
// it: 127 is the last cell. A jump to the current place still sends its packet.
const PositionRow kPositions[] = {
    {"Inside", 40, 90, true},
    {"LastCell", kMapCells - 1, kMapCells - 1, true},
    {"SamePlaceAgain", 5, 6, true},
    {"XIsTheWidth", kMapCells, 0, false},
    {"YIsTheHeight", 0, kMapCells, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowPositionTest, ::testing::ValuesIn(kPositions),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(MainWindowTest, AMoveMirrorsThePositionAndMarksTheDrawListStale) {
    create();
    window->SetViewPosition(12, 34);
    EXPECT_EQ(window->edX->value(), 12);
    EXPECT_EQ(window->edY->value(), 34);
    EXPECT_FALSE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built));
    int32_t sx = 0;
    int32_t sy = 0;
    // The view is resized after the move, so the mapping has to use the present size, whose centre
    // is 400, 300.
    window->oglGameWindow->resize(800, 600);
    // The view's own cell lies at the centre. One cell further in x goes 22 pixels right and 22
    // down, to 422, 322; one further in y goes 22 left and 22 down, to 378, 322.
    window->MapToScreen(13, 34, sx, sy);
    EXPECT_EQ(sx, 400 + 22);
    EXPECT_EQ(sy, 300 + 22);
    window->MapToScreen(12, 35, sx, sy);
    EXPECT_EQ(sx, 400 - 22);
    EXPECT_EQ(sy, 300 + 22);
}

// The y set second must build on the x set first: 12, 34 becomes 20, 34 and then 20, 21, with both
// boxes following.
TEST_F(MainWindowTest, MovingOneCoordinateKeepsTheOther) {
    create();
    window->SetViewPosition(12, 34);
    window->SetViewX(20);
    EXPECT_EQ(window->ViewX(), 20);
    EXPECT_EQ(window->ViewY(), 34);
    window->SetViewY(21);
    EXPECT_EQ(window->ViewX(), 20);
    EXPECT_EQ(window->ViewY(), 21);
    EXPECT_EQ(window->edX->value(), 20);
    EXPECT_EQ(window->edY->value(), 21);
}

// The level is a raw byte so that a row can hold a value without a named constant, such as 7.
struct AccessRow {
    const char* name;
    uint8_t level;
    const char* caption;
    bool editing;
    bool administration;
};

std::ostream& operator<<(std::ostream& AStream, const AccessRow& ARow) {
    return AStream << ARow.name;
}

class MainWindowAccessTest : public MainWindowTest, public ::testing::WithParamInterface<AccessRow> {};

TEST_P(MainWindowAccessTest, TheAccessLevelSetsCaptionActionsAndAdministration) {
    // Starting as administrator makes the lower rows take rights away, which a window that just
    // grants them would fail.
    level = TAccessLevel::alAdministrator;
    create();
    level = TAccessLevel(GetParam().level);
    window->ApplyAccessLevel();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8(GetParam().caption));
    for (QAction* action :
         {window->acDraw, window->acMove, window->acElevate, window->acDelete, window->acHue})
        EXPECT_EQ(action->isEnabled(), GetParam().editing) << action->objectName().toStdString();
    EXPECT_TRUE(window->acSelect->isEnabled());
    // A menu widget is hidden whenever it is not popped up, so the visibility of its entry in the
    // menu bar is read from its action.
    EXPECT_EQ(window->mnuAdministration->menuAction()->isVisible(), GetParam().administration);
}

// Levels 0 and 1 lose the editing actions. The value 7 has no name, so its parentheses stay empty;
// it keeps editing, and the administration menu appears just for 255.
const AccessRow kAccessRows[] = {
    {"None", 0, "UO Vellmar+  [alice (None)]", false, false},
    {"Viewer", 1, "UO Vellmar+  [alice (Viewer)]", false, false},
    {"Normal", 2, "UO Vellmar+  [alice (Normal)]", true, false},
    {"Administrator", 255, "UO Vellmar+  [alice (Administrator)]", true, true},
    {"Unknown", 7, "UO Vellmar+  [alice ()]", true, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowAccessTest, ::testing::ValuesIn(kAccessRows),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

// No call to ApplyAccessLevel here: the constructor has to apply the level by itself.
TEST_F(MainWindowTest, TheCaptionIsSetAtCreation) {
    level = TAccessLevel::alViewer;
    create();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("UO Vellmar+  [alice (Viewer)]"));
    EXPECT_FALSE(window->acDraw->isEnabled());
}

TEST_F(MainWindowTest, ASwitchChangedAndClosedIsRestoredAtTheNextLogin) {
    create();
    window->show();
    EXPECT_FALSE(window->acFlat->isChecked());
    // The controls are used as a user would use them, so that their effects run, and cover an
    // action, a menu item, a tool button, a tab and a track bar.
    window->acFlat->trigger();
    window->mnuShowGrid->trigger();
    window->tbStatics->click();
    window->pcLeft->setCurrentIndex(2);
    lightLevelBar()->setValue(7);
    // The action carries a copy of the level in its data, which stays available when there is no
    // light level window.
    EXPECT_EQ(window->acLightlevel->data().toInt(), 7);
    window->mnuExit->trigger();
    EXPECT_TRUE(window->isHidden());
    // Exit closes the window but does not destroy it. The callback gets the window itself as
    // sender, exactly once.
    EXPECT_EQ(checkCloseSenders, std::vector<QObject*>{window.get()});
    ASSERT_TRUE(QFile::exists(settingsFile()));
    // Destroying the first window before making the second leaves the settings file as the one
    // link between them.
    window.reset();

    create();
    EXPECT_FALSE(window->acFlat->isChecked()) << "nothing is restored before the first show";
    window->show();
    EXPECT_TRUE(window->acFlat->isChecked());
    EXPECT_TRUE(window->mnuShowGrid->isChecked());
    EXPECT_FALSE(window->tbStatics->isChecked());
    EXPECT_EQ(window->pcLeft->currentIndex(), 2);
    // The restored level reaches the light manager through the track bar's change handling.
    EXPECT_EQ(lightLevelBar()->value(), 7);
    ASSERT_NE(window->LightManager(), nullptr);
    EXPECT_EQ(window->LightManager()->LightLevel, 7);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// Saving belongs to the close, not to the destructor. The first round writes a file; the second
// changes three settings and is freed unclosed, so the bytes must stay the same and the single
// CheckClose call comes from the first round.
TEST_F(MainWindowTest, FreeingWithoutClosingLeavesTheSettingsFileByteForByte) {
    create();
    window->show();
    window->close();
    window.reset();
    const QByteArray stored = ReadFileBytes(settingsFile());

    create();
    window->show();
    window->acFlat->trigger();
    window->acNoDraw->trigger();
    lightLevelBar()->setValue(12);
    window.reset();
    EXPECT_EQ(ReadFileBytes(settingsFile()), stored);
    EXPECT_EQ(checkCloseSenders.size(), 1u);
}

TEST_F(MainWindowTest, TheAnimationSwitchAndTheTerrainButtonFollowTheRestore) {
    create();
    ASSERT_NE(window->TextureManager(), nullptr);
    window->show();
    // Animations start switched off, so finding them on after the second show proves that the
    // restore reached the texture manager and not just the menu item.
    EXPECT_FALSE(window->TextureManager()->UseAnims);
    window->mnuShowAnimations->trigger();
    window->acTerrain->trigger();
    window->close();
    window.reset();

    create();
    window->show();
    EXPECT_TRUE(window->TextureManager()->UseAnims);
    EXPECT_FALSE(window->acTerrain->isChecked());
    // The tool button has to follow the restored action, or it would show the terrain as on while
    // it is hidden.
    EXPECT_FALSE(window->tbTerrain->isChecked());
}

TEST_F(MainWindowTest, AMalformedSettingsFileGivesTheDefaultsAndIsKeptAside) {
    ASSERT_TRUE(QDir().mkpath(configDir.path() + QStringLiteral("/cfg")));
    // The elements are never closed, so parsing fails after acFlat was already read as True. The
    // whole file must be refused, not applied up to the break.
    WriteFileBytes(settingsFile(), "<CONFIG><Forms><frmMain><acFlat Checked=\"True\">");
    create();
    window->show();
    EXPECT_FALSE(window->acFlat->isChecked());
    // NoDraw is checked by default, so this tells the defaults from a state where everything is
    // off.
    EXPECT_TRUE(window->acNoDraw->isChecked());
    EXPECT_EQ(ReadFileBytes(settingsFile() + QStringLiteral(".bad")),
              "<CONFIG><Forms><frmMain><acFlat Checked=\"True\">");
    // The close writes a fresh settings file under the normal name, next to the one set aside.
    window->close();
    EXPECT_TRUE(QFile::exists(settingsFile()));
}

TEST_F(MainWindowTest, TheStoredPlaceIsRestoredBeforeTheState) {
    ASSERT_TRUE(QDir().mkpath(configDir.path() + QStringLiteral("/cfg")));
    // The size lies above the minimum of 750 by 500, so it is not enlarged and can be compared
    // exactly.
    WriteFileBytes(settingsFile(),
                   "<CONFIG><Forms><frmMain Left=\"20\" Top=\"30\" Width=\"790\" Height=\"540\" "
                   "WindowState=\"wsNormal\"/></Forms></CONFIG>");
    create();
    window->show();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->size(), QSize(790, 540));
    // Maximized, the window has another actual size, yet the close must store the normal one, so
    // that 790 by 540 is still there to return to.
    window->setWindowState(Qt::WindowMaximized);
    window->close();
    window.reset();

    create();
    window->show();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->normalGeometry().size(), QSize(790, 540));
}

// The program folder, the configuration folder and the game data folder each hide one tile, and
// the lists add up instead of the first one found winning. Tile 4 is in none of them and stays
// drawn.
TEST_F(MainWindowTest, EveryNoDrawListFoundCounts) {
    ASSERT_TRUE(QDir().mkpath(configDir.path() + QStringLiteral("/cfg")));
    WriteFileBytes(appDir.filePath(QStringLiteral("nodraw.txt")), "T1\r\n");
    WriteFileBytes(configDir.path() + QStringLiteral("/cfg/nodraw.txt"), "T2\r\n");
    // The name is spelled with capitals here and must still be found. The file may come after
    // SetUp, because the window looks for it during its creation.
    data.Put(QStringLiteral("NoDraw.txt"), "T3\r\n");
    create();
    for (int tile : {1, 2, 3})
        EXPECT_FALSE(landscape->IsTileDrawn(tile)) << tile;
    EXPECT_TRUE(landscape->IsTileDrawn(4));
}

TEST_F(MainWindowTest, EveryTileIdListFoundCountsInTheTileList) {
    WriteFileBytes(appDir.filePath(QStringLiteral("vlight.txt")), "S1\r\nT2\r\n");
    WriteFileBytes(configDir.path() + QStringLiteral("/cfg/vlight.txt"), "S2\r\n");
    data.Put(QStringLiteral("vlight.txt"), "S3\r\n");
    WriteFileBytes(appDir.filePath(QStringLiteral("unused.txt")), "T1\r\n");
    WriteFileBytes(configDir.path() + QStringLiteral("/cfg/unused.txt"), "T2\r\n");
    data.Put(QStringLiteral("unused.txt"), "S0\r\n");
    create();
    // This set is indexed by the bare static number, while VisibleTiles places statics from 0x4000
    // on.
    for (uint64_t number : {1, 2, 3})
        EXPECT_TRUE(window->LightSourceTiles().Get(number)) << number;
    EXPECT_FALSE(window->LightSourceTiles().Get(0));
    EXPECT_EQ(window->VisibleTiles().Size(), 0x4000u + uint64_t(landscape->MaxStaticID()));
    // T1 and T2 hide terrain 1 and 2, and S0 hides static 0, which is 0x4000 in this set.
    for (uint64_t id : {1, 2, 0x4000})
        EXPECT_FALSE(window->VisibleTiles().Get(id)) << id;
    // The boxes choose which kinds are listed. Taking the hidden ids 1, 2 and 0x4000 out of the
    // eight sample tiles leaves five.
    window->cbTerrain->setChecked(true);
    window->cbStatics->setChecked(true);
    // The sample's art: terrain 0 to 3 and statics 0 to 3.
    EXPECT_EQ(window->TileBrowser().Model().Ids(), (std::vector<int32_t>{0, 3, 0x4001, 0x4002, 0x4003}));
}

TEST_F(MainWindowTest, AnUnreadableTileIdListFailsTheCreationWithItsName) {
    // A folder with the list's name exists but cannot be read as a file, which separates an
    // unreadable list from an absent one; absent lists are simply passed over in the other tests.
    const QString folder = appDir.filePath(QStringLiteral("unused.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The exception is caught by hand because the test also looks at the file name it carries.
    try {
        create();
        FAIL() << "no error";
    } catch (const EDataFileError& e) {
        EXPECT_EQ(e.FileName(), folder);
    }
    EXPECT_EQ(window, nullptr);
    // The constructor failed, so the destructor does not run; whatever was registered by then has
    // to be undone on the way out.
    EXPECT_EQ(PacketHandlers[0x0C], nullptr);
    EXPECT_FALSE(landscape->OnNewBlock || landscape->OnChange);
}

TEST_F(MainWindowTest, TheRestoredBoxesFillTheTileList) {
    create();
    window->show();
    window->cbStatics->setChecked(true);
    window->close();
    window.reset();

    create();
    // Before the show the box is still unchecked and the list empty. Restoring the box must also
    // fill the list, here with the four sample statics from 0x4000 on.
    EXPECT_TRUE(window->TileBrowser().Model().Ids().empty());
    window->show();
    EXPECT_EQ(window->TileBrowser().Model().Ids(), (std::vector<int32_t>{0x4000, 0x4001, 0x4002, 0x4003}));
}

TEST_F(MainWindowTest, MovingTheLightLevelStoresItAndAsksForARepaint) {
    create();
    window->show();
    // Checked first so that the repaint request below can come from the track bar alone.
    EXPECT_FALSE(window->RepaintNeeded());
    lightLevelBar()->setValue(5);
    EXPECT_EQ(window->LightManager()->LightLevel, 5);
    EXPECT_TRUE(window->RepaintNeeded());
    EXPECT_EQ(window->acLightlevel->data().toInt(), 5);
}

// Going from 0 to 5 clears the Filtered flag, since light starts to matter for the filters; going
// from 5 to 6 leaves it set and changes just the level.
TEST_F(MainWindowTest, OnlyALightLevelFromUnlitReappliesTheFilters) {
    create();
    // Completing the pipeline sets Filtered, so a cleared flag afterwards is the work of the level
    // change.
    window->MapView().CompletePipeline();
    lightLevelBar()->setValue(5);
    EXPECT_FALSE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Filtered));
    window->MapView().CompletePipeline();
    lightLevelBar()->setValue(6);
    EXPECT_TRUE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Filtered));
    EXPECT_EQ(window->LightManager()->LightLevel, 6);
}

struct ToolActionRow {
    const char* action;
    const char* window;
};

std::ostream& operator<<(std::ostream& AStream, const ToolActionRow& ARow) {
    return AStream << ARow.action;
}

class MainWindowToolActionTest : public MainWindowTest,
                                 public ::testing::WithParamInterface<ToolActionRow> {};

TEST_P(MainWindowToolActionTest, TheActionShowsItsWindowAtTheCursor) {
    // The replaced cursor gives a known position for as long as this object lives, so it is made
    // before the window and kept to the end of the test.
    const FakeCursor cursor(QPoint(400, 300));
    create();
    window->show();
    auto* toolWindow = window->findChild<TfrmToolWindow*>(QLatin1String(GetParam().window));
    ASSERT_NE(toolWindow, nullptr);
    EXPECT_TRUE(toolWindow->isHidden());
    find<QAction>(GetParam().action)->trigger();
    EXPECT_TRUE(toolWindow->isVisible());
    // The window opens 8 pixels left of and above the cursor: 400, 300 gives 392, 292.
    EXPECT_EQ(toolWindow->pos(), QPoint(392, 292));
    EXPECT_EQ(toolWindow->parentWidget(), window.get());
}

const ToolActionRow kToolActions[] = {
    {"acBoundaries", "frmBoundaries"},
    {"acVirtualLayer", "frmVirtualLayer"},
    {"acLightlevel", "frmLightlevel"},
};

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowToolActionTest, ::testing::ValuesIn(kToolActions),
                         [](const auto& AInfo) { return std::string(AInfo.param.action); });

TEST_F(MainWindowTest, WithoutItsOptionWindowsTheMainWindowKeepsTheirDefaults) {
    create();
    window->show();
    // The first window has its option windows and stores level 9; the second is made without them
    // on the same settings.
    lightLevelBar()->setValue(9);
    window->close();
    window.reset();

    window = std::make_unique<TfrmMain>(context());
    window->show();
    // With no option windows set, these actions must do nothing instead of following a null
    // pointer.
    for (QAction* action : {window->acBoundaries, window->acVirtualLayer, window->acLightlevel})
        action->trigger();
    EXPECT_EQ(window->findChild<TfrmToolWindow*>(), nullptr);
    EXPECT_FALSE(window->MapViewSwitches().ShowVirtualLayer);
    EXPECT_EQ(window->LightManager()->LightLevel, 0);
    // The stored 9 is still restored into the action's data, but the light manager stays at 0
    // because there is no track bar to pass the level on.
    EXPECT_EQ(window->acLightlevel->data().toInt(), 9);
}

// The index is the place in goodResources whose bytes get replaced.
struct BadResourceRow {
    const char* name;
    int index;
};

std::ostream& operator<<(std::ostream& AStream, const BadResourceRow& ARow) {
    return AStream << ARow.name;
}

class MainWindowBadResourceTest : public MainWindowTest,
                                  public ::testing::WithParamInterface<BadResourceRow> {};

TEST_P(MainWindowBadResourceTest, AnUndecodablePictureFailsTheCreationAndLeavesNothingBehind) {
    std::vector<QByteArray> resources = goodResources();
    resources[size_t(GetParam().index)] = "not a picture";
    // The file is rewritten before create(), because the context takes its pointer to the resource
    // manager at that moment.
    WriteResources(resources);
    EXPECT_THROW(create(), EDataFileError);
    EXPECT_EQ(window, nullptr);
    // Neither the packet receiver nor the landscape may keep a link to the half-built window,
    // whichever picture was the bad one.
    EXPECT_EQ(PacketHandlers[0x0C], nullptr);
    EXPECT_FALSE(landscape->OnNewBlock || landscape->OnMapChanged || landscape->OnChange);
}

// Index 4 is left out because it holds the font metrics, which are not a picture.
const BadResourceRow kBadResources[] = {{"CornerArrow", 0},
                                        {"EdgeArrow", 1},
                                        {"VirtualLayerTile", 2},
                                        {"FontImage", 3},
                                        {"LightSourceMarker", 5}};

INSTANTIATE_TEST_SUITE_P(Rows, MainWindowBadResourceTest, ::testing::ValuesIn(kBadResources),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(MainWindowTest, AResourceFileWithoutTheLaterPicturesFailsTheCreation) {
    // Three entries cover the arrows and the virtual layer tile, so the font image is the first
    // one absent. A missing entry raises the same error type as an undecodable one.
    WriteResources({png(8), png(8), png(44)});
    EXPECT_THROW(create(), EDataFileError);
    EXPECT_EQ(PacketHandlers[0x0C], nullptr);
}

// The menu item calls the Disconnect callback once and does not close the window itself, so no
// CheckClose call may follow.
TEST_F(MainWindowTest, DisconnectingOnlyAsksTheConnection) {
    create();
    window->mnuDisconnect->trigger();
    EXPECT_EQ(disconnects, 1);
    EXPECT_TRUE(checkCloseSenders.empty());
}

TEST_F(MainWindowTest, TheSavedLocationsAreReadAtCreationAndWrittenAtDestruction) {
    const QString file = configDir.path() + QStringLiteral("/cfg/Locations.xml");
    // Coordinates are kept in 16 bits, so the stored 70000 is read as 70000 - 65536 = 4464.
    WriteFileBytes(
        file,
        R"(<Locations><Location Name="Бухта" X="70000" Y="20"/><Location Name="b" X="3" Y="4"/></Locations>)");
    create();
    auto* page = find<TLocationsPage>("pnlLocations");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->parentWidget(), window->tsLocations);
    ASSERT_EQ(page->Locations().size(), 2u);
    sent.clear();
    // The handler acts on the current item, so the item is selected first and the double click is
    // then called directly.
    page->vstLocations->setCurrentItem(page->vstLocations->topLevelItem(0));
    page->vstLocationsDblClick();
    // 4464 lies outside this map: no jump, no position packet.
    EXPECT_TRUE(sent.empty());
    page->vstLocations->setCurrentItem(page->vstLocations->topLevelItem(1));
    page->vstLocationsDblClick();
    EXPECT_EQ(sent, std::vector<QByteArray>{PositionPacket(3, 4)});
    page->AddLocation({5, 6, QStringLiteral("c")});
    // No close comes before this: unlike the settings, the locations are written when the window
    // is destroyed. The expected list keeps the file's order with the added entry last, and 4464
    // is written back in place of 70000.
    window.reset();
    EXPECT_EQ(TLocationsFile::Read(file).Locations,
              (std::vector<TLocation>{{4464, 20, QStringLiteral("Бухта")}, {3, 4, "b"}, {5, 6, "c"}}));
}

TEST_F(MainWindowTest, TheRadarButtonShowsTheRadarWindow) {
    create();
    // No radar window is set yet, so this click must simply have no effect.
    window->tbRadarMap->click();
    TfrmRadarMapContext context;
    // The radar takes the map size in blocks, not in cells.
    context.Width = kMapBlocks;
    context.Height = kMapBlocks;
    context.ConfigDir = window->ConfigDir();
    context.Owner = window.get();
    auto radar = std::make_unique<TfrmRadarMap>(context);
    window->SetRadarMap(radar.get());
    window->tbRadarMap->click();
    EXPECT_TRUE(radar->isVisible());
    radar->close();
    // The radar is closed but still alive here, so the main window may go on reporting moves to
    // it.
    window->SetViewPosition(8, 8);
    // Freed before the main window, as the session frees it; the button then does nothing.
    radar.reset();
    window->tbRadarMap->click();
    // A move would reach the radar too, so this checks that the main window has dropped its
    // pointer; the new position shows that the move itself still works.
    window->SetViewPosition(16, 16);
    EXPECT_EQ(window->ViewX(), 16);
}

TEST_F(MainWindowTest, TheAboutItemShowsTheAboutBoxModally) {
    create();
    auto about = std::make_unique<TfrmAbout>(window.get());
    window->SetAboutBox(about.get());
    bool shownModally = false;
    // The trigger below does not return while the box is open, so the checks and the closing click
    // run from a timer inside the modal loop.
    QTimer::singleShot(0, about.get(), [&] {
        shownModally = about->isVisible() && about->isModal() && ModalLoopDepth() == 1;
        about->btnClose->click();
    });
    window->mnuAbout->trigger();
    EXPECT_TRUE(shownModally);
    // A depth of zero shows that the loop was left properly and no later modal window would count
    // as nested.
    EXPECT_EQ(ModalLoopDepth(), 0);
    about.reset();
}

} // namespace
