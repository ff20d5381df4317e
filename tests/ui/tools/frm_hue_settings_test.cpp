/*
 * Runs the hue settings window on a generated data folder: the texts of the hue list, typed hue
 * and static numbers, the preview picture and the painted hue strip. The fixture opens the
 * resources, catches message dialogs as text and then builds the window, whose callbacks read the
 * fixture's fields. Tests set those fields before show(), type into the edits, and compare the
 * window's state and the caught dialogs. The strip is painted into a plain image without a window,
 * and a hue file that is too short gets a window and a filter model of its own.
 */
#include "ui/tools/frm_hue_settings.h"

#include "gamedata/color_conversion.h"
#include "gamedata/game_resource_manager.h"
#include "gamedata/hue.h"
#include "gamedata/hue_provider.h"
#include "platform/message_dialog.h"
#include "render/hue_filter_model.h"
#include "support/game_data_writer.h"
#include "world/bit_set.h"

#include "ui/tools/fake_cursor.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace SyntheticGameData;

constexpr int kHueGroups = 4; // 32 hues, entries 0 to 32

// A sample data folder whose hue file holds 32 hues named "hue <index>".
class HueSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.PutSample();
        // Written after the sample and before the resource manager opens the folder, so that the
        // manager reads these 32 hues.
        data.Put(QLatin1String(kHuesFile), HuesFile::Numbered(kHueGroups).Bytes());
        resources = std::make_unique<TGameResourceManager>(data.Path());
        previousHandler = SetMessageDialogHandler(
            [this](TMessageKind AKind, const QString& ACaption, const QString& AText) {
                // Caption and text go in with one arg() call, so a percent sign in the caption
                // cannot be taken for a placeholder. The entry is noted before onDialog runs,
                // which lets a test act while the message is up.
                dialogs << QStringLiteral("%1|%2|%3").arg(int(AKind)).arg(ACaption, AText);
                if (onDialog)
                    onDialog();
            });
        Open();
    }
    // The window goes while the handler is still in place and its resources still exist. The
    // handler captures this fixture, so it must not outlive it.
    void TearDown() override {
        window.reset();
        SetMessageDialogHandler(previousHandler);
    }

    // The window gets bare pointers into resources, which must therefore outlive it. The selected
    // tile and the compact form are callbacks, so a test can still set them between SetUp and
    // show().
    void Open() {
        THueSettingsContext context;
        context.Hues = &resources->Hue();
        context.Art = &resources->Art();
        context.Tiledata = &resources->Tiledata();
        context.MaxStaticID = Sample::kStaticTileCount;
        context.SelectedTile = [this] { return selectedTile; };
        context.Compact = [this] { return compact; };
        window = std::make_unique<TfrmHueSettings>(context);
    }

    // setText alone does not report the editing as finished; the Return key does, and that is what
    // makes the window take the number.
    static void enter(QLineEdit& AEdit, const QString& AText) {
        AEdit.setText(AText);
        QTest::keyClick(&AEdit, Qt::Key_Return);
    }

    FakeCursor cursor{QPoint(50, 50)};
    DataFolder data;
    std::unique_ptr<TGameResourceManager> resources;
    TMessageDialogHandler previousHandler;
    QStringList dialogs;
    std::function<void()> onDialog;
    int32_t selectedTile = -1;
    bool compact = true;
    std::unique_ptr<TfrmHueSettings> window;
};

// entry is the text stored in the list, always with the name; shown is what RowText gives for the
// chosen form, where the compact one leaves the name out.
struct RowTextRow {
    bool compact;
    int index;
    const char* entry;
    const char* shown;
    int width;
};

std::ostream& operator<<(std::ostream& AStream, const RowTextRow& ARow) {
    return AStream << (ARow.compact ? "compact " : "full ") << ARow.index;
}

class HueRowTextTest : public HueSettingsTest, public ::testing::WithParamInterface<RowTextRow> {};

TEST_P(HueRowTextTest, AnEntryShowsItsNumberAndInTheFullFormItsName) {
    const RowTextRow& row = GetParam();
    // Set before show(), which is when the width of the chosen form is expected: 288 compact, 408
    // full.
    compact = row.compact;
    window->show();
    EXPECT_EQ(window->width(), row.width);
    ASSERT_NE(window->lbHue->item(row.index), nullptr);
    EXPECT_EQ(window->lbHue->item(row.index)->text(), QString::fromUtf8(row.entry));
    EXPECT_EQ(window->RowText(row.index), QString::fromUtf8(row.shown));
    // Entry 32 is the last hue.
    EXPECT_EQ(window->lbHue->item(kHueGroups * 8 + 1), nullptr);
}

// Entry 0 is "no hue", so entry n carries the file's hue n - 1: entry 5 shows "hue 4", and entry
// 31 is $1F with "hue 30".
const RowTextRow kRowTexts[] = {
    {true, 0, "$0 (no hue)", "$0", 288},    {false, 0, "$0 (no hue)", "$0 (no hue)", 408},
    {true, 5, "$5 (hue 4)", "$5", 288},     {false, 5, "$5 (hue 4)", "$5 (hue 4)", 408},
    {true, 31, "$1F (hue 30)", "$1F", 288}, {false, 32, "$20 (hue 31)", "$20 (hue 31)", 408},
};

INSTANTIATE_TEST_SUITE_P(Rows, HueRowTextTest, ::testing::ValuesIn(kRowTexts));

struct InputRow {
    const char* name;
    bool tileField;
    const char* text;
    // What is in force afterwards: the selected hue, or the preview tile's static number.
    int value;
    const char* fieldAfter;
    // Empty when the number is accepted and no dialog may appear.
    const char* warning;
};

std::ostream& operator<<(std::ostream& AStream, const InputRow& ARow) {
    return AStream << ARow.name;
}

class HueInputTest : public HueSettingsTest, public ::testing::WithParamInterface<InputRow> {};

TEST_P(HueInputTest, ATypedNumberTakesEffectOrIsRefusedWithAWarning) {
    const InputRow& row = GetParam();
    window->show();
    QLineEdit& edit = row.tileField ? *window->edTileId : *window->edHue;
    // The warning takes the focus, and the edit reports its editing as done once more.
    onDialog = [&edit] { emit edit.editingFinished(); };
    enter(edit, QString::fromUtf8(row.text));
    if (row.tileField)
        EXPECT_EQ(window->PreviewTile(), 0x4000 + row.value);
    else
        EXPECT_EQ(window->SelectedHue(), row.value);
    EXPECT_EQ(edit.text(), QString::fromUtf8(row.fieldAfter));
    // The whole list is compared, so a refused number must warn exactly once although the edit
    // reports its end a second time during the dialog.
    const QStringList expected = *row.warning ? QStringList{QString::fromUtf8(row.warning)} : QStringList{};
    EXPECT_EQ(dialogs, expected);
}

// In the form the handler writes: the message kind as a number, the caption, the text.
const char* const kBadHue = "1|Неверный Цвет|Введенное вами значение цвета не является допустимым.";
const char* const kBadTile = "1|Неверный Тайл|Введенное вами значение Id статики не является допустимым.";

// Hues run from 0 to 32 and statics from 1 to 31, as MaxStaticID itself is refused. A refusal
// falls back to hue 0 or static 1 and writes "$0" or "$1". A new hue is rewritten in hex, 31 as
// "$1F", while a number already in force stays as typed, "0" or "1".
const InputRow kInputs[] = {
    {"hue_decimal", false, "31", 31, "$1F", ""},
    {"hue_hex", false, "$1F", 31, "$1F", ""},
    {"hue_last", false, "32", 32, "$20", ""},
    {"hue_zero", false, "0", 0, "0", ""},
    {"hue_count_plus_one", false, "33", 0, "$0", kBadHue},
    {"hue_negative", false, "-1", 0, "$0", kBadHue},
    {"hue_not_a_number", false, "red", 0, "$0", kBadHue},
    {"tile_zero", true, "0", 1, "$1", kBadTile},
    {"tile_one", true, "1", 1, "1", ""},
    {"tile_hex", true, "$1F", 31, "$1F", ""},
    {"tile_max_static_id", true, "32", 1, "$1", kBadTile},
    {"tile_negative", true, "-1", 1, "$1", kBadTile},
};

INSTANTIATE_TEST_SUITE_P(Rows, HueInputTest, ::testing::ValuesIn(kInputs),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

struct PreviewRow {
    const char* name;
    int32_t selected;
    int32_t preview;
    const char* field;
};

std::ostream& operator<<(std::ostream& AStream, const PreviewRow& ARow) {
    return AStream << ARow.name;
}

class HuePreviewTest : public HueSettingsTest, public ::testing::WithParamInterface<PreviewRow> {};

TEST_P(HuePreviewTest, EachShowingPreviewsTheSelectedStaticOrStaticOne) {
    // Static 3 is typed before the window is shown, so a preview that merely kept its last tile
    // would fail every row.
    enter(*window->edTileId, QStringLiteral("3"));
    selectedTile = GetParam().selected;
    window->show();
    EXPECT_EQ(window->PreviewTile(), GetParam().preview);
    EXPECT_EQ(window->edTileId->text(), QString::fromUtf8(GetParam().field));
}

// Only numbers above 0x4000 are taken over here; nothing selected (-1) and terrain 2 both lead to
// static 1, which is 0x4001.
const PreviewRow kPreviews[] = {
    {"nothing_selected", -1, 0x4001, "$1"},
    {"terrain_selected", 0x0002, 0x4001, "$1"},
    {"static_selected", 0x4002, 0x4002, "$2"},
};

INSTANTIATE_TEST_SUITE_P(Rows, HuePreviewTest, ::testing::ValuesIn(kPreviews),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(HueSettingsTest, ThePreviewDrawsTheArtOverLightGreyAndKeepsItsPictureWithoutArt) {
    selectedTile = 0x4000 + 2;
    window->show();
    const QImage before = window->PreviewImage();
    const int width = SampleStaticWidth(2), height = SampleStaticHeight(2);
    ASSERT_LT(width, before.width());
    ASSERT_LT(height, before.height());
    // Beyond the art: the picture's own grey.
    EXPECT_EQ(before.pixel(before.width() - 1, before.height() - 1) & 0xFFFFFF, 0xF5F5F5u);
    EXPECT_EQ(before.pixel(width, 0) & 0xFFFFFF, 0xF5F5F5u);
    // One pixel that differs from the grey is enough, since art may have transparent pixels that
    // let the grey through.
    bool drawn = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            drawn = drawn || (before.pixel(x, y) & 0xFFFFFF) != 0xF5F5F5u;
    EXPECT_TRUE(drawn);

    // Static 10 has no art: nothing changes.
    enter(*window->edTileId, QStringLiteral("10"));
    // The number is valid and becomes the preview tile without a warning; only the picture stays
    // that of static 2.
    EXPECT_EQ(window->PreviewTile(), 0x4000 + 10);
    EXPECT_EQ(window->PreviewImage(), before);
    EXPECT_TRUE(dialogs.isEmpty());
}

struct SwatchRow {
    const char* name;
    bool withHue;
};

class HueSwatchTest : public ::testing::TestWithParam<SwatchRow> {};

TEST_P(HueSwatchTest, TheStripHasTwoPixelsPerColourInsideTheRectangle) {
    THue hue;
    // The three colour parts change with the index, so neighbours differ and a strip shifted by a
    // pixel is noticed. For i = 1 the value is 0x400 | 0x3C0 | 1 = 0x7C1.
    for (int i = 0; i < THue::kColorCount; ++i)
        hue.ColorTable[size_t(i)] = uint16_t((i << 10) | ((31 - i) << 5) | (i % 7));
    const QRect rect(10, 4, 180, 16);
    QImage image(220, 30, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        painter.setBrush(QColor(Qt::white));
        TfrmHueSettings::PaintHueSwatch(GetParam().withHue ? &hue : nullptr, painter, rect, QString());
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb expected = rect.contains(x, y) ? 0xFFFFFF : 0x000000;
            // With the rectangle at (10, 4) and 180 by 16 in size, the strip covers x 12 to 75 and
            // y 5 to 18. Around it the white brush shows, and outside the rectangle the black
            // stays.
            const bool inStrip = x >= rect.left() + 2 && x <= rect.left() + 65 && y >= rect.top() + 1 &&
                                 y <= rect.top() + rect.height() - 2;
            // Two pixels share a colour: x 14 and 15 both give index 1.
            if (GetParam().withHue && inStrip)
                expected = Color1555ToRGB(hue.ColorTable[size_t((x - rect.left() - 2) / 2)]);
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, expected) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Rows, HueSwatchTest,
                         ::testing::Values(SwatchRow{"hue", true}, SwatchRow{"entry_zero", false}),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST(HueFileWithoutAGroup, GivesOnlyTheNoHueEntryAndNoFilterRows) {
    // 700 bytes: less than one whole group of a header and eight hues.
    QByteArray bytes = HuesFile::Numbered(1).Bytes().left(700);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    THueProvider hues(buffer, true);
    THueSettingsContext context;
    // Only the hues are set; the window is built but not shown, and has to manage without art,
    // tile data or callbacks.
    context.Hues = &hues;
    TfrmHueSettings window(context);
    ASSERT_NE(window.lbHue->item(0), nullptr);
    EXPECT_EQ(window.lbHue->item(0)->text(), QStringLiteral("$0 (no hue)"));
    EXPECT_EQ(window.lbHue->item(1), nullptr);
    EXPECT_EQ(window.SelectedHue(), 0);

    const TBitSet checked(1);
    const THueFilterModel model(&hues, checked, {});
    // The filter model has no row for "no hue", so it is empty where the list still has one entry.
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
