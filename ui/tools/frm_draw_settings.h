#pragma once

#include "ui/tools/edit_preview.h"
#include "ui/tools/frm_tool_window.h"
#include "ui/tools/tool_window_hooks.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class TfrmHueSettings;

// The draw tool's options ("Опции рисования"): the tile source, a fixed altitude, a random
// height and the colour box that opens the hue window. Read by the draw tool's preview.
class TfrmDrawSettings : public TfrmToolWindow {
    Q_OBJECT

public:
    explicit TfrmDrawSettings(TToolWindowHooks AHooks = {}, QWidget* AOwner = nullptr);

    // The hue window that the colour box opens; none for a window made alone.
    void SetHueWindow(TfrmHueSettings* AWindow);
    // False while the hue window opened from the colour box is up.
    bool CanClose() const { return FCanClose; }

    bool CursorOutside() const override;

    QRadioButton* rbTileList;
    QRadioButton* rbRandom;
    QCheckBox* cbForceAltitude;
    QSpinBox* seForceAltitude;
    QCheckBox* cbRandomHeight;
    QSpinBox* seRandomHeight;
    QGroupBox* gbHue;
    QWidget* pbHue;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void rbRandomChange();
    void pbHueClick();
    void OnHueSettingsClose();
    void pbHuePaint();

    TToolWindowHooks FHooks;
    QPointer<TfrmHueSettings> FHueWindow;
    QMetaObject::Connection FHueSelection;
    QMetaObject::Connection FHueClose;
    bool FCanClose = true;
};

// The options the draw tool's preview reads; the defaults without the window.
TDrawOptions DrawOptionsOf(const TfrmDrawSettings* AWindow);
