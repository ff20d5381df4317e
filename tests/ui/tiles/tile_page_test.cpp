// The tile page inside the main window: the groups file found in its three places, the random list
// filled from the tile list and kept as presets, and the auto-hide of both lists.
#include "gamedata/game_resource_manager.h"
#include "platform/message_dialog.h"
#include "render/tile_id_list_model.h"
#include "support/file_bytes.h"
#include "support/game_data_writer.h"
#include "ui/common/modal_dialogs.h"
#include "ui/main_window/frm_main.h"
#include "ui/tiles/random_list.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tools/frm_draw_settings.h"
#include "world/landscape.h"
#include "world/landscape_game_data.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Width and height of the test landscape in blocks. The tests here look at lists, widgets and
// files, so the terrain only has to exist for the window to be built on it.
constexpr uint16_t kMapBlocks = 8;

// One group with a tile of id 1 and an item of id 2. AName goes into the XML unescaped, so it must
// hold no quotes, ampersands or angle brackets.
QByteArray groupsFile(const char* AName) {
    return QByteArray("<groups><genericnode name=\"") + AName +
           "\"><tile id=\"1\"/><item id=\"2\"/></genericnode></groups>";
}

// Runs a whole main window against temporary folders. A test first writes the files it wants
// found, then calls create(), since the window reads them while it starts; calling create() again
// plays a restart on the same folders. Message boxes and input prompts are replaced by recorders,
// so nothing modal can block the run and a test can check what the user would have seen.
class TilePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before any data is loaded, so that a message from loading lands in the list as
        // well. The handler captures this fixture, so TearDown must put the previous one back.
        previousDialogs =
            SetMessageDialogHandler([this](TMessageKind, const QString& ACaption, const QString& AText) {
                messages << ACaption + QStringLiteral(": ") + AText;
            });
        // Records caption, prompt and initial text joined by bars, then replies with whatever the
        // test has put into answer at that moment.
        previousQuery = SetInputQueryHandler([this](const QString& ACaption, const QString& APrompt,
                                                    const QString& AInitial) -> std::optional<QString> {
            queries << ACaption + QStringLiteral("|") + APrompt + QStringLiteral("|") + AInitial;
            return answer;
        });
        // The sample must be in the folder before the resource manager is built on its path.
        data.PutSample();
        resources = std::make_unique<TGameResourceManager>(data.Path());
        // The packet callback drops what it is given, so edits to this landscape go nowhere.
        landscape = std::make_unique<TLandscape>(kMapBlocks, kMapBlocks,
                                                 TLandscapeGameData::FromResources(*resources),
                                                 [](std::unique_ptr<TPacket>) {});
    }

    void TearDown() override {
        // The window holds plain pointers to the landscape and the resources, so it has to go
        // first. The handlers are restored last, so a message raised while the window closes is
        // still recorded.
        window.reset();
        landscape.reset();
        resources.reset();
        SetInputQueryHandler(previousQuery);
        SetMessageDialogHandler(previousDialogs);
    }

    // The returned reference, like random() and drawSettings, is good until the next create() or
    // window.reset().
    TfrmMain& create() {
        // Destroying a window writes its presets file, so the old one must be gone before the new
        // one reads it. Assigning to the pointer alone would build the new window first and
        // destroy the old one afterwards.
        window.reset();
        TfrmMainContext context;
        context.Landscape = landscape.get();
        context.GameResources = resources.get();
        context.AppDir = appDir.path();
        context.ConfigDir = configDir.path();
        context.RandomSeed = 1;
        window = std::make_unique<TfrmMain>(context);
        // Needs the finished window for its hooks and is handed that window as parent, which then
        // owns it; the fixture keeps a plain pointer.
        drawSettings = new TfrmDrawSettings(window->ToolWindowHooks(), window.get());
        TToolWindows windows;
        windows.frmDrawSettings = drawSettings;
        window->SetToolWindows(windows);
        return *window;
    }

    // Top-level groups in tree order; nested groups would not show up here.
    QStringList groupNames() const {
        QStringList names;
        QTreeWidget* tree = window->TileBrowser().tvGroups;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names << tree->topLevelItem(i)->text(0);
        return names;
    }

    TRandomList& random() const { return window->RandomList(); }
    // The folder lives as long as the fixture, so successive windows of one test share this file.
    QString presetsFile() const { return configDir.filePath(QStringLiteral("RandomPresets.xml")); }

    // Selects the tile list's rows holding AIds and adds them through the popup menu's item.
    void addFromTileList(const std::vector<int32_t>& AIds) {
        TTileListView* tiles = window->TileBrowser().vdtTiles;
        // Without this, rows left selected by an earlier call would be added again.
        tiles->clearSelection();
        // Each id must be listed in the browser at this moment, because it is looked up by its
        // row. The Select flag adds to the selection, so the rows build up over the loop.
        for (const int32_t id : AIds)
            tiles->selectionModel()->select(tiles->model()->index(window->TileBrowser().Model().RowOf(id), 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window->TileBrowser().mnuAddToRandom->trigger();
    }

    // Acts as a user's choice. Setting the index does not emit activated, and that signal is what
    // loads the preset, so it is emitted by hand.
    void choosePreset(const QString& AName) {
        const int index = random().cbRandomPreset->findText(AName);
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_GE(index, 0) << AName.toStdString();
        random().cbRandomPreset->setCurrentIndex(index);
        emit random().cbRandomPreset->activated(index);
    }

    QStringList presetItems() const {
        QStringList items;
        for (int i = 0; i < random().cbRandomPreset->count(); ++i)
            items << random().cbRandomPreset->itemText(i);
        return items;
    }

    QTemporaryDir appDir;
    QTemporaryDir configDir;
    SyntheticGameData::DataFolder data;
    std::unique_ptr<TGameResourceManager> resources;
    std::unique_ptr<TLandscape> landscape;
    std::unique_ptr<TfrmMain> window;
    TfrmDrawSettings* drawSettings = nullptr;
    QStringList messages;
    QStringList queries;
    std::optional<QString> answer;
    TMessageDialogHandler previousDialogs;
    TInputQueryHandler previousQuery;
};

// Says which of the three folders gets a groups file and which group names the tree must then
// show.
struct PlacesCase {
    const char* name;
    bool app;
    bool config;
    bool data;
    QStringList expected;
};

// Found by GoogleTest when it prints the parameter; otherwise a failure would show the raw bytes
// of the struct.
void PrintTo(const PlacesCase& ACase, std::ostream* AOut) {
    *AOut << ACase.name;
}

class TileGroupPlaces : public TilePageTest, public ::testing::WithParamInterface<PlacesCase> {};

// Each file names its group after its own place, so the tree reveals which file was read and that
// several are not merged.
TEST_P(TileGroupPlaces, OnlyTheFirstGroupsFileFoundIsRead) {
    const PlacesCase& c = GetParam();
    if (c.app)
        WriteFileBytes(appDir.filePath(QStringLiteral("gtiles.xml")), groupsFile("program"));
    if (c.config)
        WriteFileBytes(configDir.filePath(QStringLiteral("gtiles.xml")), groupsFile("config"));
    if (c.data)
        WriteFileBytes(data.Path() + QStringLiteral("/gtiles.xml"), groupsFile("data"));
    create();
    EXPECT_EQ(groupNames(), c.expected);
    // Having no groups file at all is no error: the None case expects an empty tree and no
    // message.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// Taking away one place at a time from the front proves the order: program folder, configuration
// folder, data folder. The case names become part of the test names, so they must be plain
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileGroupPlaces,
    ::testing::Values(PlacesCase{"None", false, false, false, {}},
                      PlacesCase{"All", true, true, true, {QStringLiteral("program")}},
                      PlacesCase{"ConfigAndData", false, true, true, {QStringLiteral("config")}},
                      PlacesCase{"DataOnly", false, false, true, {QStringLiteral("data")}}),
    [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(TilePageTest, ADamagedGroupsFileWarnsAndTheReloadReadsItOnceMended) {
    const QString file = configDir.filePath(QStringLiteral("gtiles.xml"));
    WriteFileBytes(file, "<groups>\n<genericnode name=\"a\">\n</groups>");
    create();
    EXPECT_TRUE(groupNames().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(file) && messages[0].contains(QStringLiteral("строка 3")))
        << messages[0].toStdString();
    // A damaged groups file stays where it is, unlike a damaged presets file, which is moved
    // aside.
    EXPECT_TRUE(QFile::exists(file));
    // A failed load must leave the tree repainting, or the mended groups would not appear on
    // screen.
    EXPECT_TRUE(window->TileBrowser().tvGroups->updatesEnabled());

    WriteFileBytes(file, groupsFile("mended"));
    window->mnuReloadGroups->trigger();
    EXPECT_EQ(groupNames(), QStringList{QStringLiteral("mended")});
    // Selecting the group lists its tiles; reloading drops the selection but refills nothing.
    window->TileBrowser().tvGroups->topLevelItem(0)->setSelected(true);
    // Items share one id range with terrain tiles and start at 0x4000, so item 2 is listed as
    // 0x4002 while tile 1 stays 1.
    EXPECT_EQ(window->TileBrowser().Model().Ids(), (std::vector<int32_t>{1, 0x4002}));
    window->mnuReloadGroups->trigger();
    EXPECT_TRUE(window->TileBrowser().tvGroups->selectedItems().isEmpty());
    EXPECT_EQ(window->TileBrowser().Model().Ids(), (std::vector<int32_t>{1, 0x4002}));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(TilePageTest, ThePresetsOfTheRandomListOutliveTheWindow) {
    create();
    // The ids used below are statics, and the tile list must show them before their rows can be
    // found.
    window->cbStatics->setChecked(true);
    addFromTileList({0x4001, 0x4003});
    // A tile may stand in the random list more than once: this adds a third entry.
    addFromTileList({0x4001});
    EXPECT_EQ(random().Ids(), (std::vector<int32_t>{0x4001, 0x4003, 0x4001}));

    answer = QStringLiteral("Trees");
    random().btnRandomPresetSave->click();
    EXPECT_EQ(queries, QStringList{QStringLiteral("Save Preset|Enter the name of the preset:|")});
    EXPECT_EQ(random().cbRandomPreset->currentText(), QStringLiteral("Trees"));
    // Saved at once: the file holds the preset before the window goes.
    EXPECT_TRUE(ReadFileBytes(presetsFile()).contains("Trees"));

    // Makes "bushes" an empty preset, which the later steps rely on to tell whether it was loaded
    // or replaced.
    random().btnClearRandom->click();
    answer = QStringLiteral("bushes");
    random().btnRandomPresetSave->click();
    // The order ignores case and the time of saving: by character code "Trees" would come before
    // "bushes".
    EXPECT_EQ(presetItems(), (QStringList{QStringLiteral("bushes"), QStringLiteral("Trees")}));
    window.reset();

    create();
    EXPECT_EQ(presetItems(), (QStringList{QStringLiteral("bushes"), QStringLiteral("Trees")}));
    EXPECT_EQ(random().cbRandomPreset->currentIndex(), -1);
    choosePreset(QStringLiteral("Trees"));
    EXPECT_EQ(random().Ids(), (std::vector<int32_t>{0x4001, 0x4003, 0x4001}));

    // Deleting a preset leaves the list; choosing by program loads nothing.
    random().btnRandomPresetDelete->click();
    EXPECT_EQ(presetItems(), QStringList{QStringLiteral("bushes")});
    EXPECT_EQ(random().cbRandomPreset->currentIndex(), -1);
    // Index 0 is now the empty "bushes". Had this loaded it, the three tiles would be gone.
    random().cbRandomPreset->setCurrentIndex(0);
    EXPECT_EQ(random().Ids(), (std::vector<int32_t>{0x4001, 0x4003, 0x4001}));

    // Saving under another case of a stored name replaces that preset and keeps its name.
    answer = QStringLiteral("BUSHES");
    random().btnRandomPresetSave->click();
    EXPECT_EQ(presetItems(), QStringList{QStringLiteral("bushes")});
    window.reset();
    create();
    choosePreset(QStringLiteral("bushes"));
    // "bushes" was first stored empty, so three tiles after a restart prove that the second save
    // replaced its content on disk.
    EXPECT_EQ(random().Ids(), (std::vector<int32_t>{0x4001, 0x4003, 0x4001}));
    EXPECT_EQ(presetItems(), QStringList{QStringLiteral("bushes")});
}

TEST_F(TilePageTest, ADamagedPresetsFileIsKeptAsideAndTheNextLogoutWritesAFreshOne) {
    // Neither element is closed, so parsing fails at the end of the file.
    WriteFileBytes(presetsFile(), "<RandomPresets><Preset Name=\"a\">");
    create();
    EXPECT_TRUE(presetItems().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(presetsFile() + QStringLiteral(".bad"))) << messages[0].toStdString();
    EXPECT_EQ(ReadFileBytes(presetsFile() + QStringLiteral(".bad")), "<RandomPresets><Preset Name=\"a\">");
    // Closing the window writes the presets, here an empty root element, to the name freed by the
    // move.
    window.reset();
    EXPECT_TRUE(ReadFileBytes(presetsFile()).contains("<RandomPresets/>"));
    create();
    // The fresh file loads without complaint; the one message is still that of the first start.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(TilePageTest, AFailedSaveIsReported) {
    create();
    // A folder in the file's place: nothing can be written there.
    QDir().mkpath(presetsFile());
    answer = QStringLiteral("x");
    random().btnRandomPresetSave->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(presetsFile())) << messages[0].toStdString();
    // Frees the path again for the write that the window makes when TearDown closes it.
    QDir(presetsFile()).removeRecursively();
}

TEST_F(TilePageTest, TheListsHideWithTheBoxesAndTheDrawOptions) {
    create();
    // isVisible() is true only when the parents are shown too, so the checks below need the window
    // on screen.
    window->show();
    TRandomList& list = random();
    // At the start the draw tool takes the tile list: the random list hides, its buttons stay.
    EXPECT_TRUE(list.vdtRandom->isHidden() && list.cbRandomPreset->isHidden());
    EXPECT_FALSE(list.btnAddRandom->isHidden() || list.gbRandom->isHidden());
    EXPECT_FALSE(window->spTileList->isEnabled());
    EXPECT_TRUE(window->TileBrowser().tvGroups->isVisible());

    drawSettings->rbRandom->setChecked(true);
    EXPECT_TRUE(list.vdtRandom->isVisible() && list.btnRandomPresetDelete->isVisible());
    EXPECT_TRUE(window->spTileList->isEnabled());
    // The splitter's place while the list is shown; hiding has to remember it and showing has to
    // restore it.
    const int shownTop = window->spTileList->y();
    EXPECT_EQ(list.gbRandom->y(), shownTop + 5);
    // QRect's bottom() is top plus height minus 1, so this means the box reaches the last pixel
    // row of the page.
    EXPECT_EQ(list.gbRandom->geometry().bottom(), window->tsTiles->height() - 1);

    drawSettings->rbTileList->setChecked(true);
    EXPECT_TRUE(list.vdtRandom->isHidden());
    // The menu item's data keeps the splitter's position while the list is hidden; 0 means that
    // nothing is stored.
    EXPECT_EQ(window->mnuAutoHideRandomList->data().toInt(), shownTop);
    drawSettings->rbRandom->setChecked(true);
    EXPECT_EQ(window->spTileList->y(), shownTop);
    EXPECT_EQ(window->mnuAutoHideRandomList->data().toInt(), 0);

    window->cbTerrain->setChecked(true);
    EXPECT_TRUE(window->TileBrowser().tvGroups->isHidden());
    EXPECT_EQ(window->spGroupList->y(), window->TileBrowser().tvGroups->y() + 4);
    // The group splitter stood at 242 before it was parked, and returns there below.
    EXPECT_EQ(window->mnuAutoHideGroupList->data().toInt(), 242);
    // The tile list follows the parked splitter up.
    EXPECT_EQ(window->TileBrowser().vdtTiles->y(), window->spGroupList->y() + 1);
    // Switching auto-hide off brings the group list back although the terrain box is still
    // checked.
    window->mnuAutoHideGroupList->trigger();
    EXPECT_TRUE(window->TileBrowser().tvGroups->isVisible());
    EXPECT_EQ(window->spGroupList->y(), 242);
    EXPECT_EQ(window->mnuAutoHideGroupList->data().toInt(), 0);
}

} // namespace
