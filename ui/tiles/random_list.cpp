/*
 * Runs the editable list of random tiles together with its named presets. Edits made here go
 * through SetIds, which replaces all rows, or Add, which appends; both change the model first and
 * emit Changed afterwards, so a listener that reads Ids() gets the new list. The combo box mirrors
 * FPresets, with each preset's key stored as item data, so names serve for display and order while
 * lookups go by key. ReadRandomPresets has to run before a save can reach the disk, because it
 * supplies the file name.
 */
#include "ui/tiles/random_list.h"

#include "platform/logger.h"
#include "platform/message_dialog.h"
#include "render/tile_id_list_model.h"
#include "render/tile_id_mime.h"
#include "ui/common/modal_dialogs.h"
#include "ui/tiles/tile_list_view.h"

#include <QComboBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace {

const QString kPresetsCaption = QString::fromUtf8(TRandomList::kCaption);

// The parent owns the button, so callers may keep the returned pointer without deleting it.
QToolButton* speedButton(QWidget* AParent, const char* AName, const QString& AText, const QString& AHint) {
    auto* button = new QToolButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->setText(AText);
    button->setToolTip(AHint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The context is copied, but what its pointers refer to has to outlive this object. The widgets
// belong to the page through Qt's parent chain, while the model and the delegate belong to this
// object, which has no parent itself and must be deleted by its creator.
TRandomList::TRandomList(const TRandomListContext& AContext) : FContext(AContext) {
    CreateComponents();
}

TRandomList::~TRandomList() = default;

void TRandomList::CreateComponents() {
    gbRandom = new QGroupBox(kPresetsCaption, FContext.Page);
    gbRandom->setObjectName(QStringLiteral("gbRandom"));
    auto* layout = new QVBoxLayout(gbRandom);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto* edit = new QHBoxLayout;
    btnAddRandom =
        speedButton(gbRandom, "btnAddRandom", QStringLiteral("+"), QStringLiteral("Добавить выделенное"));
    btnDeleteRandom =
        speedButton(gbRandom, "btnDeleteRandom", QStringLiteral("−"), QStringLiteral("Удалить выделенное"));
    btnClearRandom =
        speedButton(gbRandom, "btnClearRandom", QStringLiteral("×"), QStringLiteral("Очистить список"));
    for (QToolButton* button : {btnAddRandom, btnDeleteRandom, btnClearRandom})
        edit->addWidget(button);
    // The stretch takes up the spare width and keeps the three buttons packed at the left.
    edit->addStretch(1);
    layout->addLayout(edit);

    vdtRandom = new TTileListView(gbRandom);
    vdtRandom->setObjectName(QStringLiteral("vdtRandom"));
    FModel = new TTileIdListModel(FContext.Tiledata, this);
    vdtRandom->SetTileModel(FModel);
    FDelegate = new TTileRowDelegate(FContext.Rows, this);
    vdtRandom->setItemDelegate(FDelegate);
    // Lifts any explicit minimum height from the view; the layout then goes by its minimum size
    // hint, so the box can be made low.
    vdtRandom->setMinimumHeight(0);
    vdtRandom->header()->setSectionsMovable(true);
    vdtRandom->setAcceptDrops(true);
    // This mode also makes the viewport accept drops. Drag events arrive at the viewport, so the
    // event filter goes there and decides about them before the view's own drop code runs.
    vdtRandom->setDragDropMode(QAbstractItemView::DragDrop);
    layout->addWidget(vdtRandom, 1);

    auto* presets = new QHBoxLayout;
    cbRandomPreset = new QComboBox(gbRandom);
    cbRandomPreset->setObjectName(QStringLiteral("cbRandomPreset"));
    cbRandomPreset->setEditable(false);
    btnRandomPresetSave =
        speedButton(gbRandom, "btnRandomPresetSave", QStringLiteral("S"), QStringLiteral("Сохранить набор"));
    btnRandomPresetDelete =
        speedButton(gbRandom, "btnRandomPresetDelete", QStringLiteral("D"), QStringLiteral("Удалить набор"));
    presets->addWidget(cbRandomPreset, 1);
    presets->addWidget(btnRandomPresetSave);
    presets->addWidget(btnRandomPresetDelete);
    layout->addLayout(presets);

    connect(btnAddRandom, &QToolButton::clicked, this, [this] { AddSelected(); });
    connect(btnDeleteRandom, &QToolButton::clicked, this, [this] { btnDeleteRandomClick(); });
    connect(btnClearRandom, &QToolButton::clicked, this, [this] { btnClearRandomClick(); });
    connect(vdtRandom, &TTileListView::RowsClicked, this, [this] { vdtRandomClick(); });
    // Only the user's choice loads a preset: removing and selecting items by program signal
    // currentIndexChanged as well.
    connect(cbRandomPreset, &QComboBox::activated, this,
            [this](int AIndex) { cbRandomPresetChange(AIndex); });
    connect(btnRandomPresetSave, &QToolButton::clicked, this, [this] { btnRandomPresetSaveClick(); });
    connect(btnRandomPresetDelete, &QToolButton::clicked, this, [this] { btnRandomPresetDeleteClick(); });
    vdtRandom->viewport()->installEventFilter(this);
}

const std::vector<int32_t>& TRandomList::Ids() const {
    return FModel->Ids();
}

// Emits Changed even when the new ids equal the old ones.
void TRandomList::SetIds(std::vector<int32_t> AIds) {
    FModel->SetIds(std::move(AIds));
    emit Changed();
}

void TRandomList::AddSelected() {
    if (!FContext.TileList || !FContext.TileList->TileModel())
        return;
    std::vector<int32_t> ids;
    // Row numbers belong to the tile list's current contents, so they are turned into ids through
    // that list's own model before they leave it.
    for (const int row : FContext.TileList->SelectedRows())
        ids.push_back(FContext.TileList->TileModel()->IdAt(row));
    Add(ids);
}

void TRandomList::Add(const std::vector<int32_t>& AIds) {
    FModel->Append(AIds);
    emit Changed();
}

// Builds the list anew without the selected rows, walking rows and selection in step, which needs
// SelectedRows() in ascending order. With ids 10, 20, 30, 40 and rows 1 and 3 selected, next moves
// on at row 1 and again at row 3, and 10 and 30 are kept. Going by row instead of id removes just
// the chosen copy of a duplicate.
void TRandomList::btnDeleteRandomClick() {
    const std::vector<int> selected = vdtRandom->SelectedRows();
    std::vector<int32_t> kept;
    size_t next = 0;
    for (int row = 0; row < FModel->rowCount(); ++row) {
        if (next < selected.size() && selected[next] == row) {
            ++next;
            continue;
        }
        kept.push_back(FModel->IdAt(row));
    }
    SetIds(std::move(kept));
}

void TRandomList::btnClearRandomClick() {
    SetIds({});
}

void TRandomList::vdtRandomClick() {
    const std::vector<int> selected = vdtRandom->SelectedRows();
    // Several selected rows name no single tile to show. The result is dropped, so no message
    // appears when the tile list does not hold the id.
    if (selected.size() == 1 && FContext.TileList)
        FContext.TileList->SelectTileByID(FModel->IdAt(selected.front()));
}

// Takes over drag enter, move and drop on the viewport and returns true for them, whether accepted
// or refused, so the view never handles them itself.
bool TRandomList::eventFilter(QObject* AWatched, QEvent* AEvent) {
    const QEvent::Type type = AEvent->type();
    if (AWatched != vdtRandom->viewport() ||
        (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QObject::eventFilter(AWatched, AEvent);
    // Qt derives the enter and move events from QDropEvent, so one cast serves all three types.
    auto* drop = static_cast<QDropEvent*>(AEvent);
    // Both the source widget and the format must match. A drag that starts in this list is refused
    // too, so rows cannot be reordered or doubled that way.
    const bool fromTiles = FContext.TileList && drop->source() == FContext.TileList &&
                           drop->mimeData()->hasFormat(QLatin1String(kTileIdMimeType));
    if (!fromTiles) {
        drop->ignore();
        return true;
    }
    // The action is fixed to copy, since a move would tell the source view to give up its rows.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        Add(TileIdsOf(*drop->mimeData()));
    return true;
}

void TRandomList::ReadRandomPresets(const QString& AFileName) {
    // Kept even when reading fails, so that later saves still go to this path.
    FPresetsFile = AFileName;
    cbRandomPreset->clear();
    if (FPresets.Read(AFileName) == TRandomPresetsDocument::TReadResult::SetAside) {
        Logger().Send(LogClasses({0}), QStringLiteral("Random presets not read: ") + FPresets.ReadError());
        const QString kept = FPresets.SetAsideFileName().isEmpty()
                                 ? QString()
                                 : QStringLiteral(" Он сохранён как \"%1\".")
                                       .arg(QDir::toNativeSeparators(FPresets.SetAsideFileName()));
        // The two-argument arg() fills both markers in one pass, so a "%2" within the path is not
        // taken for a marker. The text in kept brings its own leading space, or is empty.
        ShowMessageDialog(TMessageKind::Warning, kPresetsCaption,
                          QStringLiteral("Не удалось прочитать файл \"%1\"; список наборов пуст.%2")
                              .arg(QDir::toNativeSeparators(AFileName), kept));
    }
    for (const TRandomPresetsDocument::TPreset& preset : FPresets.Presets())
        InsertPresetItem(preset.Name, preset.Key);
    // Qt makes the first item inserted into an empty combo box current. Clearing that keeps the
    // box from naming a preset whose tiles are not in the list.
    cbRandomPreset->setCurrentIndex(-1);
}

void TRandomList::WriteRandomPresets() const {
    if (!FPresetsFile.isEmpty())
        FPresets.Write(FPresetsFile);
}

int TRandomList::FindPresetNode(const QString& AName) {
    return FPresets.FindPresetNode(AName);
}

// Counts on the items being sorted already. Equal names go after the existing ones: adding "Beta"
// to "Alpha", "beta" passes both and returns 2.
int TRandomList::InsertPresetItem(const QString& AName, int AKey) {
    int index = 0;
    while (index < cbRandomPreset->count() &&
           QString::compare(cbRandomPreset->itemText(index), AName, Qt::CaseInsensitive) <= 0)
        ++index;
    cbRandomPreset->insertItem(index, AName, AKey);
    return index;
}

int TRandomList::IndexOfPreset(int AKey) const {
    return cbRandomPreset->findData(AKey);
}

void TRandomList::cbRandomPresetChange(int AIndex) {
    if (AIndex < 0 || AIndex >= cbRandomPreset->count())
        return;
    // The current rows are replaced without a question, saved or not.
    SetIds(FPresets.TileIds(cbRandomPreset->itemData(AIndex).toInt(), FContext.MaxListID));
}

void TRandomList::btnRandomPresetSaveClick() {
    const std::optional<QString> name =
        InputQuery(QStringLiteral("Save Preset"), QStringLiteral("Enter the name of the preset:"),
                   cbRandomPreset->currentText());
    if (!name)
        return;
    bool created = false;
    const int key = FPresets.SavePreset(*name, FModel->Ids(), created);
    // An overwritten preset already has its item, so one is added just for a new preset. Its text
    // comes from the document, not from what was typed.
    if (created)
        InsertPresetItem(FPresets.NameOf(key), key);
    // Selecting by program does not raise activated, so the rows are not loaded again.
    cbRandomPreset->setCurrentIndex(IndexOfPreset(key));
    // The exception must not escape into Qt's event loop. After a failed write the preset stays in
    // memory and in the combo box, and a later write can still store it.
    try {
        WriteRandomPresets();
    } catch (const std::exception& e) {
        Logger().Send(LogClasses({0}),
                      QStringLiteral("Random presets not written: ") + QString::fromUtf8(e.what()));
        ShowMessageDialog(
            TMessageKind::Error, QStringLiteral("Ошибка"),
            QStringLiteral("Не удалось записать файл \"%1\".").arg(QDir::toNativeSeparators(FPresetsFile)));
    }
}

void TRandomList::btnRandomPresetDeleteClick() {
    const int index = cbRandomPreset->currentIndex();
    if (index < 0)
        return;
    // The key has to be read before removeItem, which discards the item's data.
    FPresets.RemovePreset(cbRandomPreset->itemData(index).toInt());
    cbRandomPreset->removeItem(index);
    // Qt moves the current index to a neighbour after the removal; without this the box would name
    // a preset that was not loaded. The rows stay as they are.
    cbRandomPreset->setCurrentIndex(-1);
}

void TRandomList::SetListShown(bool AShown) {
    // The casts give the braced list one common element type, which the loop needs.
    for (QWidget* widget : {static_cast<QWidget*>(cbRandomPreset), static_cast<QWidget*>(btnRandomPresetSave),
                            static_cast<QWidget*>(btnRandomPresetDelete), static_cast<QWidget*>(vdtRandom)})
        widget->setVisible(AShown);
}
