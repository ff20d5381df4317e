#pragma once

#include "ui/tools/frm_tool_window.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QRect;
class TArtProvider;
class THue;
class THueProvider;
class TPaintBox;
class TTiledataProvider;

// What the hue window reads; each part may be missing (no hues: only entry 0; no art: no preview).
struct THueSettingsContext {
    THueProvider* Hues = nullptr;
    TArtProvider* Art = nullptr;
    TTiledataProvider* Tiledata = nullptr;
    // Static tile numbers from 1 to MaxStaticID - 1 can be previewed.
    int32_t MaxStaticID = 0;
    // The list id of the tile list's first selected row, -1 for none.
    std::function<int32_t()> SelectedTile;
    // The main window's mnuCompactHueSettings.
    std::function<bool()> Compact;
};

// The hue window ("Выбор цвета"): every hue of the hue file with its colour strip, a typed hue
// number and a static tile previewed in the chosen hue. Its selected entry is the hue number that
// the draw and hue tools use (0: no hue). It shows where it was last, not at the cursor.
class TfrmHueSettings : public TfrmToolWindow {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 16;
    static constexpr int kCompactWidth = 288;
    static constexpr int kFullWidth = 408;
    static constexpr int32_t kFirstStaticID = 0x4000;
    static constexpr int kStripLeft = 2;
    static constexpr int kTextLeft = 72;

    explicit TfrmHueSettings(THueSettingsContext AContext = {}, QWidget* AOwner = nullptr);
    ~TfrmHueSettings() override;

    // The selected hue number: lbHue's selected index, 0 while nothing is selected.
    int SelectedHue() const;
    // Selects hue number AHue; a number without an entry leaves the selection as it is.
    void SetSelectedHue(int AHue);
    // The text of entry AIndex, and the text its row shows (only the number in the compact form).
    QString EntryText(int AIndex) const;
    QString RowText(int AIndex) const;
    // The hue of entry AIndex: hue number AIndex of the file, none for entry 0.
    const THue* HueOf(int AIndex) const;
    int32_t PreviewTile() const { return FPreviewTile; }
    const QImage& PreviewImage() const { return FPreview; }

    // Fills ARect with the painter's brush, draws AHue's 32 colours as a strip 2 pixels per
    // colour from 2 pixels in (none without a hue) and writes AText in the painter's pen from 72
    // pixels in, at the top.
    static void PaintHueSwatch(const THue* AHue, QPainter& ACanvas, const QRect& ARect, const QString& AText);
    // AHue's 32 colours side by side, AColumnWidth pixels each, from 2 pixels in and from 1 pixel
    // below the top to 2 pixels above the bottom.
    static void PaintHueStrip(const THue& AHue, QPainter& ACanvas, const QRect& ARect, int AColumnWidth);

    // Follows the tile list's selection and the compact setting; no placement, no close timer.
    void FormShow() override;
    // Draws list id ATileID in hue number AHue; the old picture stays when the art has no entry.
    void UpdateItemPreview(int32_t ATileID, int AHue);

    QListWidget* lbHue;
    QLabel* lblHue;
    QLineEdit* edHue;
    QLabel* lblTileId;
    QLineEdit* edTileId;
    TPaintBox* ImagePreviewItem;

private:
    void FormCreate();
    void lbHueSelectionChange();
    void edHueEditingDone();
    void edTileIdEditingDone();
    static QString HexText(int64_t AValue);

    THueSettingsContext FContext;
    int32_t FPreviewTile = kFirstStaticID + 1;
    QImage FPreview;
    // The warning takes the focus, after which Qt reports the editing as done once more.
    bool FInEditingDone = false;
};
