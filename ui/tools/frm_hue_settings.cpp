/*
 * Lists the hues with their colour strips and previews a static tile in the selected one. A row's
 * number is the hue number, and row 0 stands for no hue, so the selection needs no table to
 * translate it. Choosing a row, or typing a valid number that changes the row, goes through
 * lbHueSelectionChange, which rewrites the number field and redraws the picture. UpdateItemPreview
 * renders into FPreview, and the paint box only copies that image. FormShow takes the tile from
 * the owner's tile list each time.
 */
#include "ui/tools/frm_hue_settings.h"

#include "gamedata/art.h"
#include "gamedata/art_provider.h"
#include "gamedata/color_conversion.h"
#include "gamedata/hue.h"
#include "gamedata/hue_provider.h"
#include "gamedata/tiledata_provider.h"
#include "platform/cp1251.h"
#include "platform/integer_text.h"
#include "platform/message_dialog.h"
#include "ui/common/paint_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr int kPreviewSide = 120;
constexpr int kListHeight = 240;
constexpr QRgb kArtBackground = 0xF0F0F0;
constexpr QRgb kPictureBackground = 0xF5F5F5;

// The rows of lbHue: the window's swatch of each entry over the row's own background.
class THueItemDelegate : public QStyledItemDelegate {
public:
    explicit THueItemDelegate(const TfrmHueSettings& AWindow)
        : QStyledItemDelegate(nullptr), FWindow(AWindow) {}

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override {
        const bool selected = AOption.state.testFlag(QStyle::State_Selected);
        // The view paints its rows with one painter, so the brush, pen and font set here must not
        // leak into the next row.
        APainter->save();
        APainter->setBrush(AOption.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        APainter->setPen(AOption.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        APainter->setFont(AOption.font);
        TfrmHueSettings::PaintHueSwatch(FWindow.HueOf(AIndex.row()), *APainter, AOption.rect,
                                        FWindow.RowText(AIndex.row()));
        APainter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
        // The width still comes from the item's full text, even when the compact form draws only
        // the number.
        return {QStyledItemDelegate::sizeHint(AOption, AIndex).width(), TfrmHueSettings::kItemHeight};
    }

private:
    const TfrmHueSettings& FWindow;
};

} // namespace

TfrmHueSettings::TfrmHueSettings(THueSettingsContext AContext, QWidget* AOwner)
    : TfrmToolWindow(AOwner), FContext(std::move(AContext)),
      FPreview(kPreviewSide, kPreviewSide, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("frmHueSettings"));
    setWindowTitle(QStringLiteral("Выбор цвета"));
    // A QImage made from a size holds undefined pixels until it is filled.
    FPreview.fill(kPictureBackground);

    lbHue = new QListWidget(this);
    lbHue->setObjectName(QStringLiteral("lbHue"));
    lbHue->setUniformItemSizes(true);
    lbHue->setSelectionMode(QAbstractItemView::SingleSelection);
    lbHue->setItemDelegate(new THueItemDelegate(*this));
    // setItemDelegate does not take ownership, so the list is made the parent and deletes the
    // delegate with itself.
    lbHue->itemDelegate()->setParent(lbHue);
    lbHue->setMinimumHeight(kListHeight);
    lblHue = new QLabel(QStringLiteral("Цвет:"), this);
    lblHue->setObjectName(QStringLiteral("lblHue"));
    edHue = new QLineEdit(this);
    edHue->setObjectName(QStringLiteral("edHue"));
    lblTileId = new QLabel(QStringLiteral("Тайл:"), this);
    lblTileId->setObjectName(QStringLiteral("lblTileId"));
    edTileId = new QLineEdit(this);
    edTileId->setObjectName(QStringLiteral("edTileId"));
    ImagePreviewItem = new TPaintBox(this);
    ImagePreviewItem->setObjectName(QStringLiteral("ImagePreviewItem"));
    ImagePreviewItem->setFixedSize(kPreviewSide, kPreviewSide);
    ImagePreviewItem->OnPaint = [this](QPainter& APainter) { APainter.drawImage(0, 0, FPreview); };

    auto* layout = new QGridLayout(this);
    layout->addWidget(lbHue, 0, 0, 1, 3);
    layout->addWidget(lblHue, 1, 0);
    layout->addWidget(edHue, 1, 1);
    layout->addWidget(lblTileId, 2, 0);
    layout->addWidget(edTileId, 2, 1);
    layout->addWidget(ImagePreviewItem, 1, 2, 3, 1, Qt::AlignRight | Qt::AlignTop);
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(1, 1);

    // Runs before the connections below, so filling the list and selecting row 0 does not start a
    // preview; the first picture is drawn by FormShow.
    FormCreate();
    connect(lbHue, &QListWidget::currentRowChanged, this, [this] { lbHueSelectionChange(); });
    connect(edHue, &QLineEdit::editingFinished, this, [this] { edHueEditingDone(); });
    connect(edTileId, &QLineEdit::editingFinished, this, [this] { edTileIdEditingDone(); });
    resize(kCompactWidth, sizeHint().height());
}

TfrmHueSettings::~TfrmHueSettings() = default;

QString TfrmHueSettings::HexText(int64_t AValue) {
    // 26 becomes "$1A".
    return QLatin1Char('$') + QString::number(AValue, 16).toUpper();
}

void TfrmHueSettings::FormCreate() {
    lbHue->clear();
    // The extra first entry makes rows and hue numbers agree: 3000 hues give 3001 rows, and row
    // 3000 is the last hue.
    QStringList entries{QStringLiteral("$0 (no hue)")};
    const int32_t count = FContext.Hues ? FContext.Hues->GetCount() : 0;
    for (int32_t i = 1; i <= count; ++i)
        entries << EntryText(i);
    lbHue->addItems(entries);
    lbHue->setCurrentRow(0);
    // Set by hand, since the selection signal that normally fills the field is not connected yet.
    edHue->setText(HexText(0));
}

int TfrmHueSettings::SelectedHue() const {
    // currentRow is -1 without a selection, which becomes 0, no hue.
    return std::max(0, lbHue->currentRow());
}

void TfrmHueSettings::SetSelectedHue(int AHue) {
    if (AHue >= 0 && AHue < lbHue->count())
        lbHue->setCurrentRow(AHue);
}

QString TfrmHueSettings::EntryText(int AIndex) const {
    if (AIndex <= 0)
        return QStringLiteral("$0 (no hue)");
    const THue* hue = HueOf(AIndex);
    // Both texts go into a single arg call, so a hue name that happens to contain "%1" is not
    // expanded. Without a hue the brackets stay empty.
    return QStringLiteral("%1 (%2)").arg(HexText(AIndex), hue ? CP1251ToUTF8(hue->GetName()) : QString());
}

QString TfrmHueSettings::RowText(int AIndex) const {
    // Asked again for each row painted, so a changed setting shows at the next repaint without
    // refilling the list.
    const bool compact = FContext.Compact && FContext.Compact();
    return compact ? HexText(AIndex) : EntryText(AIndex);
}

const THue* TfrmHueSettings::HueOf(int AIndex) const {
    // The provider counts from 0 and the list from 1: entry 1 is the provider's hue 0.
    return AIndex > 0 && FContext.Hues ? FContext.Hues->GetHue(AIndex - 1) : nullptr;
}

void TfrmHueSettings::PaintHueSwatch(const THue* AHue, QPainter& ACanvas, const QRect& ARect,
                                     const QString& AText) {
    // The fill comes first because it covers the whole rectangle, strip and text area included.
    ACanvas.fillRect(ARect, ACanvas.brush());
    // 32 columns of 2 pixels from offset 2 end at offset 66, which leaves 6 pixels free before the
    // text at 72.
    if (AHue)
        PaintHueStrip(*AHue, ACanvas, ARect, 2);
    // The text's top-left corner, not its baseline, lies at the given point.
    const QRect textRect(ARect.left() + kTextLeft, ARect.top(), std::max(0, ARect.width() - kTextLeft),
                         ARect.height());
    ACanvas.drawText(textRect, int(Qt::AlignLeft | Qt::AlignTop), AText);
}

void TfrmHueSettings::PaintHueStrip(const THue& AHue, QPainter& ACanvas, const QRect& ARect,
                                    int AColumnWidth) {
    // In a 16-pixel row the strip is 14 pixels high and leaves one line free above and below, so
    // strips of neighbouring rows do not touch.
    for (int i = 0; i < THue::kColorCount; ++i)
        ACanvas.fillRect(QRect(ARect.left() + kStripLeft + AColumnWidth * i, ARect.top() + 1, AColumnWidth,
                               ARect.height() - 2),
                         QColor(QRgb(Color1555ToRGB(AHue.ColorTable[size_t(i)]))));
}

void TfrmHueSettings::FormShow() {
    int32_t tile = FContext.SelectedTile ? FContext.SelectedTile() : -1;
    // Ids below 0x4000 are not statics, and -1 means no selection; both fall back to static 1, id
    // 0x4001.
    if (tile < kFirstStaticID)
        tile = kFirstStaticID + 1;
    // Replaces a tile number typed while the window was last open.
    FPreviewTile = tile;
    // The field shows the number without the offset: id 0x4005 reads "$5".
    edTileId->setText(HexText(int64_t(tile) - kFirstStaticID));
    UpdateItemPreview(FPreviewTile, SelectedHue());
    resize(FContext.Compact && FContext.Compact() ? kCompactWidth : kFullWidth, height());
}

void TfrmHueSettings::UpdateItemPreview(int32_t ATileID, int AHue) {
    // Tested before GetArt, whose result is used below without a null check.
    if (!FContext.Art || !FContext.Art->Exists(ATileID))
        return;
    const THue* hue = AHue > 0 && FContext.Hues ? FContext.Hues->GetHue(AHue - 1) : nullptr;
    // Tiledata numbers statics from 0, while art ids carry the 0x4000 offset, so id 0x4005 is
    // looked up as static 5. Without tiledata the hue is not treated as partial.
    const bool partial =
        FContext.Tiledata &&
        FContext.Tiledata->StaticTile(ATileID - kFirstStaticID).HasFlag(TTileDataFlag::PartialHue);
    const std::unique_ptr<TArt> art =
        FContext.Art->GetArt(ATileID, RGBToColor1555(kArtBackground), hue, partial);
    // Clears the former picture, whose edges would otherwise show around a smaller one.
    FPreview.fill(kPictureBackground);
    if (!art->Graphic.isNull()) {
        // Transparent pixels carry the background colour, which the picture shows.
        const QImage opaque = art->Graphic.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&FPreview);
        // Larger art is cropped from its top-left corner, not scaled: art of 200 by 90 shows its
        // left 120 by 90 pixels.
        painter.drawImage(QPoint(0, 0), opaque,
                          QRect(0, 0, std::min(opaque.width(), FPreview.width()),
                                std::min(opaque.height(), FPreview.height())));
    }
    ImagePreviewItem->update();
}

void TfrmHueSettings::lbHueSelectionChange() {
    // setText does not emit editingFinished, so this does not lead back into edHueEditingDone.
    edHue->setText(HexText(SelectedHue()));
    UpdateItemPreview(FPreviewTile, SelectedHue());
}

void TfrmHueSettings::edHueEditingDone() {
    if (FInEditingDone)
        return;
    FInEditingDone = true;
    const std::optional<int32_t> value = ParseInteger(edHue->text());
    if (value && *value >= 0 && *value < lbHue->count()) {
        // A changed row updates the field and the picture through lbHueSelectionChange. If the row
        // is already current no signal comes, and the text stays as typed.
        lbHue->setCurrentRow(*value);
    } else {
        // The field goes back to the selected number before the message opens, so the refused text
        // is gone by the time the user returns.
        edHue->setText(HexText(SelectedHue()));
        ShowMessageDialog(TMessageKind::Warning, QStringLiteral("Неверный Цвет"),
                          QStringLiteral("Введенное вами значение цвета не является допустимым."));
    }
    FInEditingDone = false;
}

void TfrmHueSettings::edTileIdEditingDone() {
    if (FInEditingDone)
        return;
    FInEditingDone = true;
    const std::optional<int32_t> value = ParseInteger(edTileId->text());
    // Both bounds are exclusive, so with MaxStaticID at its default of 0 every number is refused.
    if (value && *value > 0 && *value < FContext.MaxStaticID) {
        FPreviewTile = kFirstStaticID + *value;
        UpdateItemPreview(FPreviewTile, SelectedHue());
    } else {
        // FPreviewTile still holds the last accepted tile here, because it is assigned only after
        // the check.
        edTileId->setText(HexText(int64_t(FPreviewTile) - kFirstStaticID));
        ShowMessageDialog(TMessageKind::Warning, QStringLiteral("Неверный Тайл"),
                          QStringLiteral("Введенное вами значение Id статики не является допустимым."));
    }
    FInEditingDone = false;
}
