#pragma once

#include "ui/common/owned_window.h"

#include "net/large_scale_packet.h"
#include "net/packet.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QMenu;
class QMimeData;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAreaEditor;
class TfrmRadarMap;
class TSelectionSource;
class TTiledataProvider;
class TTileIdListModel;
class TTileListView;
class TTilePreviewCache;
class TWorldItem;

// What the large-scale dialog works with, handed in by whoever creates it. Unset calls are skipped.
struct TfrmLargeScaleCommandContext {
    // The main window: the dialog is centred on it at the first show and kept above it.
    QWidget* Owner = nullptr;
    TfrmRadarMap* RadarMap = nullptr;
    TSelectionSource* Selection = nullptr;
    int32_t CellWidth = 0;
    int32_t CellHeight = 0;
    // The tile lists' names and pictures; optional.
    const TTiledataProvider* Tiledata = nullptr;
    TTilePreviewCache* Previews = nullptr;
    // Takes over a packet for the server (TdmNetwork::Send).
    std::function<void(std::unique_ptr<TPacket>)> Send;
    // Keeps AWindow above AOwner, at every show.
    std::function<void(QWidget* AWindow, QWidget* AOwner)> SetOwnerWindow;
};

// "Глобальные Операции": operations on whole areas of the map that the server carries out. The
// areas are chosen on the radar image, the actions checked in the list and set on their pages;
// "Выполнить" sends them all as one packet inside a compressed packet and hides the dialog, which
// waits for no reply. Everything stays as it was for the next showing within the login.
class TfrmLargeScaleCommand : public TOwnedWindow {
    Q_OBJECT

public:
    // The corners of the selected area that an offset can be taken from.
    enum TCorner { TopLeft, TopRight, BottomLeft, BottomRight };
    static constexpr int kMinWidth = 620;
    static constexpr int kMinHeight = 390;

    explicit TfrmLargeScaleCommand(const TfrmLargeScaleCommandContext& AContext);
    // Leaves the main window's listeners and the radar's repaint list.
    ~TfrmLargeScaleCommand() override;

    // Appends an action row, with a check box when AIndex >= 0.
    QTreeWidgetItem* AddActionNode(int32_t AIndex, const QString& ACaption);
    // The first row with that index, or null.
    QTreeWidgetItem* FindActionNode(int32_t AIndex) const;
    // The action of a row takes part while its box is fully checked.
    bool ActionChecked(int32_t AIndex) const;
    // The settings as the controls hold them now, every page whether shown or not.
    TLargeScaleSettings Settings() const;
    // The ids of a tile list, top down.
    static std::vector<uint16_t> TileIds(const TTileListView& AList);
    // Whether a drag from ASource may drop onto ATarget: from another tile list, in the tile format.
    static bool AcceptsDrag(const TTileListView& ATarget, const QObject* ASource, const QMimeData& AData);
    // Appends the ids of a drop that fit ATarget (terrain or statics, no wider than 16 bits).
    void DropTiles(TTileListView& ATarget, const QMimeData& AData);
    // Copy rectangle of an area moved by the offset, in image pixels.
    static QRect TargetPixels(const TRect32& AArea, int32_t AOffsetX, int32_t AOffsetY);
    int CMAction() const;
    void SetCMAction(int AAction);
    bool GrabPending() const { return FGrabPending; }

    void btnCloseClick();
    void btnExecuteClick();
    void vstActionsChange();
    void vstActionsChecked(QTreeWidgetItem* ANode);
    void btnGrabOffsetClick();
    void mnuSelectTopLeftClick(QAction* ASender);
    void GrabOffset(TWorldItem* AItem);

    TAreaEditor& AreaEditor() const { return *FAreaEditor; }

    QTreeWidget* vstActions;
    QStackedWidget* nbActions;
    QWidget* pgArea;
    QWidget* pgCopyMove;
    QWidget* pgModifyAltitude;
    QWidget* pgDrawTerrain;
    QWidget* pgDeleteStatics;
    QWidget* pgInsertStatics;
    QGroupBox* rgCMAction;
    QGroupBox* gbCMOffset;
    QSpinBox* seCMOffsetX;
    QSpinBox* seCMOffsetY;
    QToolButton* btnGrabOffset;
    QCheckBox* cbCMEraseTarget;
    QRadioButton* rbSetTerrainAltitude;
    QSpinBox* seTerrainAltitude1;
    QSpinBox* seTerrainAltitude2;
    QRadioButton* rbRelativeAltitudeChange;
    QSpinBox* seRelativeAltitude;
    TTileListView* vdtTerrainTiles;
    QToolButton* btnDeleteTerrain;
    QToolButton* btnClearTerrain;
    TTileListView* vdtDeleteStaticsTiles;
    QToolButton* btnDeleteDStaticsTiles;
    QToolButton* btnClearDStaticsTiles;
    QSpinBox* seDeleteStaticsZ1;
    QSpinBox* seDeleteStaticsZ2;
    TTileListView* vdtInsertStaticsTiles;
    QToolButton* btnDeleteIStaticsTiles;
    QToolButton* btnClearIStaticsTiles;
    QSpinBox* seStaticsProbability;
    QRadioButton* rbPlaceStaticsOnTerrain;
    QRadioButton* rbPlaceStaticsOnTop;
    QRadioButton* rbPlaceStaticsOnZ;
    QSpinBox* seInsertStaticsZ;
    QMenu* pmSelectOffset;
    QAction* mnuSelectTopLeft;
    QAction* mnuSelectTopRight;
    QAction* mnuSelectBottomLeft;
    QAction* mnuSelectBottomRight;
    QPushButton* btnExecute;
    QPushButton* btnClose;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // One of the three tile pages: its list and its two buttons.
    struct TTilePage {
        TTileListView* List;
        QToolButton* Delete;
        QToolButton* Clear;
    };

    void FormShow() override;
    TTilePage MakeTilePage(QWidget* APage, const QString& ANote, const char* AListName,
                           const char* ADeleteName, const QString& ADeleteHint, const char* AClearName);
    void PaintTarget(QPainter& APainter, const TRect32& AArea);
    TTileListView* ListOfViewport(QObject* AViewport) const;
    static void DeleteSelectedRows(TTileListView& AList);

    TfrmLargeScaleCommandContext FContext;
    std::unique_ptr<TAreaEditor> FAreaEditor;
    QButtonGroup* FCMActionButtons;
    TCorner FGrabCorner = TopLeft;
    bool FGrabPending = false;
    Qt::WindowStates FSavedWindowState;
};
