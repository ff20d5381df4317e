/*
 * Tests the tile page: which tiles it lists and selects, how groups, the id search, the hint and
 * dragging work, and which previews get decoded. Open writes a small tile set, builds a page with
 * check boxes, splitters and an action, and hands pointers to them to a TTileBrowser. Tests act on
 * those widgets, then read the listed ids with rows() and the chosen ones with selected(). Ids
 * below 0x4000 are terrain; a static's id is 0x4000 plus its number.
 */
#include "ui/tiles/tile_browser.h"

#include "gamedata/game_resource_manager.h"
#include "platform/cp1251.h"
#include "platform/message_dialog.h"
#include "render/tile_id_list_model.h"
#include "render/tile_id_mime.h"
#include "render/tile_preview_cache.h"
#include "support/game_data_writer.h"
#include "ui/tiles/tile_group_item.h"
#include "ui/tiles/tile_list_view.h"
#include "world/bit_set.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using SyntheticGameData::ListedTile;

// This flag gives the hint its article: static 0 carries it, and its hint reads "A Static Wall".
constexpr uint64_t kArticleA = uint64_t(1) << 14;

// Terrain 5 has art but its visible bit is cleared; terrain 4 and static 2 have no art.
std::vector<ListedTile> browserTiles() {
    // The names vary in letter case, and terrain 3 is in Cyrillic capitals stored as CP1251, so
    // the filter tests can show case folding in both alphabets. Terrain 4 and 5 and static 2 also
    // contain "wall" and would turn up if matching the text were enough.
    return {
        {1, "grass", 0, 7, true},
        {2, "Stone WALL", 0, 0, true},
        {3, UTF8ToCP1251(u"КАМЕНЬ"), 0, 0, true},
        {4, "wall without art", 0, 0, false},
        {5, "wall unused", 0, 0, true},
        {0x4000, "static wall", kArticleA, 0, true},
        {0x4001, "lamp", uint64_t(1) << 23, 0, true},
        {0x4002, "wall post", 0, 0, false},
        {0x401F, "end", 0, 0, true},
    };
}

class TileBrowserTest : public ::testing::Test {
protected:
    void SetUp() override { Open(browserTiles()); }

    void TearDown() override {
        browser.reset();
        page.reset();
        SetMessageDialogHandler(previousHandler);
    }

    // Builds the whole page from the given tiles, and a test may call it again with another set.
    // The old browser goes first, then the page whose widgets it points to; only then are the
    // resources and bit sets it was given replaced.
    void Open(const std::vector<ListedTile>& ATiles) {
        browser.reset();
        page.reset();
        for (const auto& [name, bytes] : SyntheticGameData::TileListDataFiles(ATiles))
            data.Put(name, bytes);
        resources = std::make_unique<TGameResourceManager>(data.Path());
        const int32_t statics = resources->StaticTileCount();
        // Bits here are list ids, so the set spans 0x4000 terrain ids plus the statics. The light
        // set is indexed by the static's bare number instead: its bit 1 is list id 0x4001.
        visible = TBitSet(0x4000 + uint64_t(statics), true);
        visible.Set(5, false);
        lights = TBitSet(uint64_t(statics) + 1);
        lights.Set(1);

        previousHandler =
            SetMessageDialogHandler([this](TMessageKind, const QString& ACaption, const QString& AText) {
                dialogs << ACaption + QStringLiteral(": ") + AText;
            });
        page = std::make_unique<QWidget>();
        page->resize(250, 600);
        // The page is the parent and owns these widgets, so the raw pointers are valid only until
        // the page is reset.
        terrain = new QCheckBox(QStringLiteral("Рельеф"), page.get());
        statics_ = new QCheckBox(QStringLiteral("Сатика"), page.get());
        groupSplitter = new QFrame(page.get());
        groupSplitter->setGeometry(0, 242, 250, 5);
        tileSplitter = new QFrame(page.get());
        tileSplitter->setGeometry(0, 473, 250, 5);
        autoHide = new QAction(page.get());
        autoHide->setCheckable(true);
        autoHide->setChecked(true);

        TTileBrowserContext context;
        context.Page = page.get();
        context.Terrain = terrain;
        context.Statics = statics_;
        context.AutoHideGroupList = autoHide;
        context.GroupSplitter = groupSplitter;
        context.TileSplitter = tileSplitter;
        context.GameResources = resources.get();
        context.MaxStaticID = statics;
        context.VisibleTiles = &visible;
        context.LightSourceTiles = &lights;
        // Only records the sender. The group list does not really flip, so a test that needs the
        // hidden state has to set the splitter itself.
        context.AutoHideGroupListClick = [this](QObject* ASender) { autoHideSenders.push_back(ASender); };
        browser = std::make_unique<TTileBrowser>(context);
    }

    std::vector<int32_t> rows() const { return browser->Model().Ids(); }
    std::vector<int32_t> selected() const {
        std::vector<int32_t> ids;
        for (const int row : browser->vdtTiles->SelectedRows())
            ids.push_back(browser->Model().IdAt(row));
        return ids;
    }
    // setText does not emit editingFinished, which Qt sends on Return or loss of focus, so it is
    // emitted by hand to make the browser refill.
    void setFilter(const QString& AText) {
        browser->edFilter->setText(AText);
        emit browser->edFilter->editingFinished();
    }

    SyntheticGameData::DataFolder data;
    std::unique_ptr<TGameResourceManager> resources;
    TBitSet visible;
    TBitSet lights;
    std::unique_ptr<QWidget> page;
    QCheckBox* terrain = nullptr;
    QCheckBox* statics_ = nullptr;
    QFrame* groupSplitter = nullptr;
    QFrame* tileSplitter = nullptr;
    QAction* autoHide = nullptr;
    std::unique_ptr<TTileBrowser> browser;
    std::vector<QObject*> autoHideSenders;
    QStringList dialogs;
    TMessageDialogHandler previousHandler;
};

TEST_F(TileBrowserTest, TheComponentsCarryTheirNamesAndTexts) {
    for (const char* name : {"lblFilter", "edFilter", "tvGroups", "vdtTiles", "edSearchID"})
        EXPECT_NE(page->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(browser->mnuAddToRandom->text(), QStringLiteral("Выбор"));
    EXPECT_EQ(browser->mnuAddToRandom->objectName(), QStringLiteral("mnuAddToRandom"));
    EXPECT_EQ(browser->pmTileList->objectName(), QStringLiteral("pmTileList"));
    // The page is not shown here, so isVisible would be false in any case; isHidden tells whether
    // the edit itself is hidden.
    EXPECT_TRUE(browser->edSearchID->isHidden());
    EXPECT_TRUE(browser->vdtTiles->uniformRowHeights());
    EXPECT_TRUE(browser->vdtTiles->property(TTileListView::kTileSourceProperty).toBool());
    EXPECT_EQ(browser->Model().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Название"));
    EXPECT_TRUE(rows().empty()) << "both boxes unchecked and no group selected";
}

struct FillRow {
    const char* name;
    bool terrain;
    bool statics;
    const char16_t* filter;
    std::vector<int32_t> ids;
};

std::ostream& operator<<(std::ostream& AStream, const FillRow& ARow) {
    return AStream << ARow.name;
}

class TileBrowserFillTest : public TileBrowserTest, public ::testing::WithParamInterface<FillRow> {};

// The filter text is set without editingFinished; checking a box afterwards fills the list and
// applies the text. With both boxes on, "WALL" leaves {2, 0x4000}: terrain 4 and static 2 match
// but have no art, and terrain 5 has its visible bit cleared. A list that is not empty must come
// out with its first row selected.
TEST_P(TileBrowserFillTest, TheListHoldsTheVisibleTilesWithArtThatMatchTheFilter) {
    browser->edFilter->setText(QString::fromUtf16(GetParam().filter));
    terrain->setChecked(GetParam().terrain);
    statics_->setChecked(GetParam().statics);
    EXPECT_EQ(rows(), GetParam().ids);
    if (!GetParam().ids.empty()) {
        EXPECT_EQ(selected(), std::vector<int32_t>{GetParam().ids.front()});
    }
}

const FillRow kFills[] = {
    {"TerrainOnly", true, false, u"", {1, 2, 3}},
    {"StaticsOnly", false, true, u"", {0x4000, 0x4001, 0x401F}},
    {"BothTerrainFirst", true, true, u"", {1, 2, 3, 0x4000, 0x4001, 0x401F}},
    {"UpperCaseFilterFindsLowerCase", true, true, u"WALL", {2, 0x4000}},
    {"CyrillicFolds", true, false, u"камень", {3}},
    {"NothingMatches", true, true, u"zzz", {}},
};

INSTANTIATE_TEST_SUITE_P(Rows, TileBrowserFillTest, ::testing::ValuesIn(kFills),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

// Static 0 moves from row 3 of the full list to row 1 under "wall" and must keep both the
// selection and the current row. "lamp" removes it, so the selection falls to the first row left.
TEST_F(TileBrowserTest, ARefillKeepsTheSelectedTileOrSelectsTheFirstRow) {
    terrain->setChecked(true);
    statics_->setChecked(true);
    ASSERT_TRUE(browser->SelectTileByID(0x4000));
    setFilter(QStringLiteral("wall"));
    EXPECT_EQ(rows(), (std::vector<int32_t>{2, 0x4000}));
    EXPECT_EQ(selected(), std::vector<int32_t>{0x4000});
    EXPECT_EQ(browser->vdtTiles->currentIndex().row(), 1);
    setFilter(QStringLiteral("lamp"));
    EXPECT_EQ(selected(), std::vector<int32_t>{0x4001});
}

// The splitter's enabled state stands for a visible group list. The callback may run on two
// changes only: a box checked while the list shows, and the last box unchecked while it is hidden.
TEST_F(TileBrowserTest, TheBoxesRunTheAutoHideOnlyWhenTheGroupListMustFlip) {
    terrain->setChecked(true); // a box checked while the group list shows: hide it
    EXPECT_EQ(autoHideSenders, std::vector<QObject*>{terrain});
    groupSplitter->setEnabled(false); // as the auto-hide leaves it
    statics_->setChecked(true);
    terrain->setChecked(false);
    EXPECT_EQ(autoHideSenders, std::vector<QObject*>{terrain});
    statics_->setChecked(false); // no box checked while the group list is hidden: show it
    EXPECT_EQ(autoHideSenders, (std::vector<QObject*>{terrain, statics_}));
    autoHide->setChecked(false);
    terrain->setChecked(true);
    EXPECT_EQ(autoHideSenders, (std::vector<QObject*>{terrain, statics_}))
        << "not while the item is unchecked";
}

// The nodes member is how many levels of subgroups the top group lists besides its own tiles: 0
// for none, 1 for the child, 65535 for the whole tree here.
struct GroupRow {
    const char* name;
    uint16_t nodes;
    bool selectChild;
    std::vector<int32_t> ids;
};

std::ostream& operator<<(std::ostream& AStream, const GroupRow& ARow) {
    return AStream << ARow.name;
}

class TileBrowserGroupTest : public TileBrowserTest, public ::testing::WithParamInterface<GroupRow> {};

TEST_P(TileBrowserGroupTest, SelectedGroupsListTheirTilesToTheirDepth) {
    // The ids 99999 and -1 in the child lie outside the tile range and must not be listed. The
    // child's own depth is 0, yet the 65535 case reaches the grandchild, so the depth of the
    // selected group decides. Each item belongs to its parent and the top one to the tree widget,
    // so none is deleted here.
    auto* top = new TTileGroupItem({2, GetParam().nodes, {1, 2}});
    auto* child = new TTileGroupItem({4, 0, {3, 0x4000, 99999, -1}});
    auto* grandChild = new TTileGroupItem({2, 0, {0x4001, 2}});
    top->addChild(child);
    child->addChild(grandChild);
    browser->tvGroups->addTopLevelItem(top);
    // Fills the list from a box first, so that the group selection has something to replace.
    terrain->setChecked(true);
    ASSERT_FALSE(rows().empty());

    top->setSelected(true);
    if (GetParam().selectChild)
        child->setSelected(true);
    EXPECT_FALSE(terrain->isChecked()) << "a group selection unchecks the boxes";
    EXPECT_EQ(rows(), GetParam().ids);
    // Unlike a fill from the boxes, a group listing selects no row.
    EXPECT_TRUE(selected().empty());
}

// Repeated ids are kept: at full depth tile 2 appears twice because the grandchild holds it too,
// and a child selected along with its parent adds 3 and 0x4000 a second time.
const GroupRow kGroups[] = {
    {"OwnTilesOnly", 0, false, {1, 2}},
    {"OneLevel", 1, false, {1, 2, 3, 0x4000}},
    {"EveryLevel", 65535, false, {1, 2, 3, 0x4000, 0x4001, 2}},
    {"AGroupAndItsSubGroupListTwice", 1, true, {1, 2, 3, 0x4000, 3, 0x4000}},
};

INSTANTIATE_TEST_SUITE_P(Rows, TileBrowserGroupTest, ::testing::ValuesIn(kGroups),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

struct SearchRow {
    const char* name;
    bool terrain;
    const char* typed; // the first character goes to the list
    int32_t found;     // -1: a dialog instead
    const char16_t* dialog;
};

std::ostream& operator<<(std::ostream& AStream, const SearchRow& ARow) {
    return AStream << ARow.name;
}

class TileBrowserSearchTest : public TileBrowserTest, public ::testing::WithParamInterface<SearchRow> {};

TEST_P(TileBrowserSearchTest, TypingAnIdFindsItsRow) {
    statics_->setChecked(true);
    terrain->setChecked(GetParam().terrain);
    // Starting on the last static gives a failed search a selection that must not move.
    ASSERT_TRUE(browser->SelectTileByID(0x401F));
    const QString typed = QString::fromLatin1(GetParam().typed);
    // The list takes the first key, opens the edit and puts the character in it; the remaining
    // keys go to the edit.
    QTest::keyClick(browser->vdtTiles, typed[0].toLatin1());
    ASSERT_TRUE(browser->edSearchID->isVisibleTo(page.get()));
    EXPECT_EQ(browser->edSearchID->text(), typed.left(1));
    QTest::keyClicks(browser->edSearchID, typed.mid(1));
    QTest::keyClick(browser->edSearchID, Qt::Key_Return);

    EXPECT_FALSE(browser->edSearchID->isVisibleTo(page.get()));
    EXPECT_TRUE(browser->edSearchID->text().isEmpty());
    if (GetParam().found >= 0) {
        EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(u'\n').toStdString();
        EXPECT_EQ(selected(), std::vector<int32_t>{GetParam().found});
    } else {
        EXPECT_EQ(dialogs, QStringList{QStringLiteral("Ошибка: ") + QString::fromUtf16(GetParam().dialog)});
        EXPECT_EQ(selected(), std::vector<int32_t>{0x401F}) << "the list stays as it was";
    }
}

const char16_t kInvalid[] = u"Указан не коректный ID тайла.";
const char16_t kNotFound[] = u"Тайл с указанным ID не был найден.\r\nПроверте конфликты настроек фильтров.";

// A leading $ makes the number hexadecimal, and an S or T suffix picks static or terrain; without
// one the terrain box decides. So $1fs is 0x1F as a static, list id 0x401F, and a plain 1 with
// terrain unchecked gives 0x4001. $S has no digits, which is the invalid case, while $4 is a
// proper number whose tile has no art and so is not listed.
const SearchRow kSearches[] = {
    {"TerrainByDefaultWhenChecked", true, "$2", 2, nullptr},
    {"StaticByDefaultWhenUnchecked", false, "1", 0x4001, nullptr},
    {"StaticSuffix", true, "$1fs", 0x401F, nullptr},
    {"TerrainSuffix", true, "3T", 3, nullptr},
    {"OtherLettersAreDropped", true, "$2xyz", 2, nullptr},
    {"NoNumber", true, "$S", -1, kInvalid},
    {"NotShown", true, "$4", -1, kNotFound},
};

INSTANTIATE_TEST_SUITE_P(Rows, TileBrowserSearchTest, ::testing::ValuesIn(kSearches),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(TileBrowserTest, OnlyADollarOrADigitOpensTheSearchAndEscapeClosesIt) {
    terrain->setChecked(true);
    QTest::keyClick(browser->vdtTiles, 'x');
    EXPECT_FALSE(browser->edSearchID->isVisibleTo(page.get()));
    QTest::keyClick(browser->vdtTiles, '$');
    EXPECT_TRUE(browser->edSearchID->isVisibleTo(page.get()));
    QTest::keyClick(browser->edSearchID, Qt::Key_Escape);
    EXPECT_FALSE(browser->edSearchID->isVisibleTo(page.get()));
    // Escape closes the edit without searching, so the lone $ raises no error.
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(TileBrowserTest, TheHintOfTheRowUnderTheMouse) {
    statics_->setChecked(true);
    // The row's rectangle and the lookup under the mouse need a laid-out view, so the page is
    // really shown first.
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QWidget* viewport = browser->vdtTiles->viewport();
    const QRect first = browser->vdtTiles->visualRect(browser->Model().index(0, 2));
    QHelpEvent help(QEvent::ToolTip, first.center(), viewport->mapToGlobal(first.center()));
    QCoreApplication::sendEvent(viewport, &help);
    // The hint puts the article in front and capitalises each word of "static wall". The article
    // bit is not named among the flags, which leaves the brackets empty.
    EXPECT_EQ(browser->TileHint().Name, QByteArray("A Static Wall"));
    EXPECT_EQ(browser->TileHint().Flags, QStringLiteral("Flags = []"));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("A Static Wall"))) << QToolTip::text().toStdString();
}

TEST_F(TileBrowserTest, RowsDragOutAsTheirIdsFromTheTopDown) {
    terrain->setChecked(true);
    statics_->setChecked(true);
    TTileIdListModel& model = browser->Model();
    EXPECT_EQ(model.supportedDragActions(), Qt::CopyAction);
    // Selection order, two cells per row.
    const QModelIndexList indexes{model.index(4, 0), model.index(4, 2), model.index(0, 1), model.index(2, 0)};
    const std::unique_ptr<QMimeData> mime(model.mimeData(indexes));
    // The four cells cover rows 4, 0 and 2. Each row counts once and rows are taken in list order,
    // so rows 0, 2 and 4 of {1, 2, 3, 0x4000, 0x4001, 0x401F} come out.
    EXPECT_EQ(TileIdsOf(*mime), (std::vector<int32_t>{1, 3, 0x4001}));
    // Each id takes four bytes, lowest first. The explicit length keeps the zero bytes, at which a
    // plain C string would end.
    EXPECT_EQ(mime->data(QLatin1String(kTileIdMimeType)).left(4), QByteArray("\x01\x00\x00\x00", 4));
    EXPECT_TRUE(DecodeTileIds(QByteArray("\x01\x00\x00", 3)).empty());
}

// Statics show their number without the 0x4000 offset, so 0x4010 becomes $10; 255 is terrain and
// stays $FF.
TEST(TileIdListModel, TheIDColumnShowsTheTerrainOrStaticNumberInHex) {
    EXPECT_EQ(TTileIdListModel::IdText(0x4010), QStringLiteral("$10"));
    EXPECT_EQ(TTileIdListModel::IdText(255), QStringLiteral("$FF"));
    EXPECT_EQ(TTileIdListModel::IdText(0), QStringLiteral("$0"));
}

TEST_F(TileBrowserTest, OnlyThePaintedRowsAreDecoded) {
    std::vector<ListedTile> many;
    for (int32_t s = 0; s < 32; ++s)
        many.push_back({0x4000 + s, "static " + QByteArray::number(s), 0, 0, true});
    Open(many);
    statics_->setChecked(true);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // grab renders the view at once, so the cache is filled before the checks. The 32 rows overrun
    // the visible area, which leaves static 31 unpainted and therefore not decoded.
    browser->vdtTiles->grab();
    EXPECT_TRUE(browser->Previews().Holds(0x4000));
    EXPECT_TRUE(browser->Previews().Holds(0x4002));
    EXPECT_FALSE(browser->Previews().Holds(0x401F)) << "far below the visible rows";
    // The marker of static 1 comes from the main window; a light source without one paints safely.
    EXPECT_TRUE(lights.Get(1));
}

} // namespace
