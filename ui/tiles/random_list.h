#pragma once

#include "platform/random_presets_document.h"
#include "ui/tiles/tile_row_delegate.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QGroupBox;
class QToolButton;
class QWidget;
class TTiledataProvider;
class TTileIdListModel;
class TTileListView;

// What the random list works with, all of it the main window's.
struct TRandomListContext {
    QWidget* Page = nullptr;
    // The tile list: the one drag source it takes rows from, and where a click shows a tile.
    TTileListView* TileList = nullptr;
    const TTiledataProvider* Tiledata = nullptr;
    TTileRowSources Rows;
    // $3FFF + MaxStaticID: a preset's ids above it are passed over.
    int32_t MaxListID = 0;
};

// The box "Набор случайных тайлов" at the bottom of the tile page: a list of tiles that the draw
// tool picks from at random, duplicates counting each, filled from the tile list by button, menu
// or drag, and stored as named presets in "RandomPresets.xml".
class TRandomList : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kCaption = "Набор случайных тайлов";

    explicit TRandomList(const TRandomListContext& AContext);
    ~TRandomList() override;

    // The list ids of the rows, in order.
    const std::vector<int32_t>& Ids() const;
    TTileIdListModel& Model() const { return *FModel; }

    // Appends the tile list's selected rows, from the top down.
    void AddSelected();
    void Add(const std::vector<int32_t>& AIds);
    void btnDeleteRandomClick();
    void btnClearRandomClick();

    // The presets of AFileName; a damaged file is moved aside with a warning and a new one begun.
    void ReadRandomPresets(const QString& AFileName);
    // Writes every preset to the file that was read. Throws std::runtime_error when that fails.
    void WriteRandomPresets() const;
    // The preset named AName ignoring ASCII case, or -1.
    int FindPresetNode(const QString& AName);
    // The preset of item AIndex of cbRandomPreset replaces the rows.
    void cbRandomPresetChange(int AIndex);
    void btnRandomPresetSaveClick();
    void btnRandomPresetDeleteClick();

    // The list and its preset controls; the box with its caption and the add, delete and clear
    // buttons stays.
    void SetListShown(bool AShown);

    QGroupBox* gbRandom;
    QToolButton* btnAddRandom;
    QToolButton* btnDeleteRandom;
    QToolButton* btnClearRandom;
    TTileListView* vdtRandom;
    QComboBox* cbRandomPreset;
    QToolButton* btnRandomPresetSave;
    QToolButton* btnRandomPresetDelete;

signals:
    // The rows changed in one batch (the draw tool takes the new list).
    void Changed();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void CreateComponents();
    void SetIds(std::vector<int32_t> AIds);
    // Inserts the preset at its place in the case-insensitive order; returns its index.
    int InsertPresetItem(const QString& AName, int AKey);
    int IndexOfPreset(int AKey) const;
    void vdtRandomClick();

    TRandomListContext FContext;
    TTileIdListModel* FModel;
    TTileRowDelegate* FDelegate;
    TRandomPresetsDocument FPresets;
    QString FPresetsFile;
};
