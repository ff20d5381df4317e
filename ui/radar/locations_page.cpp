/*
 * Shows named map positions as rows of a two-column tree and lets the user add, delete, clear and
 * jump to them. The tree is the only store: each row carries its coordinates as item data, and
 * Locations() rebuilds the values from the rows when the list is written. Rows read from a file
 * and rows the user adds both go through AddLocation. The map view is reached only through the two
 * hooks, either of which may be unset.
 */
#include "ui/radar/locations_page.h"

#include "platform/logger.h"
#include "platform/message_dialog.h"
#include "ui/common/modal_dialogs.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// The coordinates are kept as numbers under these roles of column 0, so the shown "X, Y" text
// never has to be parsed back.
constexpr int kXRole = Qt::UserRole;
constexpr int kYRole = Qt::UserRole + 1;

QToolButton* button(QWidget* AParent, const char* AName, const QString& AHint) {
    auto* made = new QToolButton(AParent);
    made->setObjectName(QLatin1String(AName));
    made->setText(AHint);
    made->setToolTip(AHint);
    return made;
}

// Inverse of AddLocation. The name comes from the visible text of column 1, so that column must
// hold exactly the name and no decoration.
TLocation locationOf(const QTreeWidgetItem& AItem) {
    return {uint16_t(AItem.data(0, kXRole).toUInt()), uint16_t(AItem.data(0, kYRole).toUInt()),
            AItem.text(1)};
}

} // namespace

// The page is the Qt parent of the tree and the buttons, so they are deleted with it and need no
// destructor code.
TLocationsPage::TLocationsPage(QWidget* AParent, THooks AHooks)
    : QWidget(AParent), FHooks(std::move(AHooks)) {
    setObjectName(QStringLiteral("pnlLocations"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    vstLocations = new QTreeWidget(this);
    vstLocations->setObjectName(QStringLiteral("vstLocations"));
    vstLocations->setHeaderLabels({QStringLiteral("Кординаты"), QStringLiteral("Название")});
    vstLocations->setRootIsDecorated(false);
    vstLocations->setUniformRowHeights(true);
    vstLocations->setSelectionMode(QAbstractItemView::SingleSelection);
    vstLocations->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(vstLocations, 1);

    auto* buttons = new QHBoxLayout;
    btnAddLocation = button(this, "btnAddLocation", QStringLiteral("Add"));
    btnDeleteLocation = button(this, "btnDeleteLocation", QStringLiteral("Delete"));
    btnClearLocations = button(this, "btnClearLocations", QStringLiteral("Clear"));
    buttons->addStretch(1);
    for (QToolButton* made : {btnAddLocation, btnDeleteLocation, btnClearLocations})
        buttons->addWidget(made);
    layout->addLayout(buttons);

    // The lambdas drop the arguments of the Qt signals, which lets the handlers stay parameterless
    // and be called directly as well.
    connect(btnAddLocation, &QToolButton::clicked, this, [this] { btnAddLocationClick(); });
    connect(btnDeleteLocation, &QToolButton::clicked, this, [this] { btnDeleteLocationClick(); });
    connect(btnClearLocations, &QToolButton::clicked, this, [this] { btnClearLocationsClick(); });
    connect(vstLocations, &QTreeWidget::itemDoubleClicked, this, [this] { vstLocationsDblClick(); });
}

// The old rows go before the file is read, so a failed read doesn't leave the previous file's
// locations on show.
void TLocationsPage::ReadLocations(const QString& AFileName) {
    vstLocations->clear();
    TLocationsFile::TReadResult read = TLocationsFile::Read(AFileName);
    if (!read.Error.isEmpty()) {
        Logger().Send(LogClasses({0}), QStringLiteral("Locations not read: ") + read.Error);
        // This optional sentence starts with its own space because it is put directly behind the
        // full stop of the warning; it is empty when the file was not set aside.
        const QString kept = read.SetAsideFileName.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" Он сохранён как \"%1\".")
                                       .arg(QDir::toNativeSeparators(read.SetAsideFileName));
        // Both texts go in through one arg call, so a "%2" that happens to be part of the path is
        // not taken for a placeholder, as it would be with chained calls.
        ShowMessageDialog(TMessageKind::Warning, QStringLiteral("Локации"),
                          QStringLiteral("Не удалось прочитать файл \"%1\"; список локаций пуст.%2")
                              .arg(QDir::toNativeSeparators(AFileName), kept));
    }
    // Also runs after an error, so what the list then shows is whatever read.Locations holds.
    for (const TLocation& location : read.Locations)
        AddLocation(location);
}

void TLocationsPage::WriteLocations(const QString& AFileName) const {
    TLocationsFile::Write(AFileName, Locations());
}

// Returns the rows from top to bottom, which is the order in which they are written to the file.
std::vector<TLocation> TLocationsPage::Locations() const {
    std::vector<TLocation> locations;
    locations.reserve(size_t(vstLocations->topLevelItemCount()));
    for (int i = 0; i < vstLocations->topLevelItemCount(); ++i)
        locations.push_back(locationOf(*vstLocations->topLevelItem(i)));
    return locations;
}

void TLocationsPage::AddLocation(const TLocation& ALocation) {
    // Constructing the item with the tree as parent appends it as the last row and hands its
    // ownership to the tree. Equal names or positions are not merged. X 1024 and Y 768 show as
    // "1024, 768".
    auto* item = new QTreeWidgetItem(
        vstLocations, {QStringLiteral("%1, %2").arg(ALocation.X).arg(ALocation.Y), ALocation.Name});
    item->setData(0, kXRole, ALocation.X);
    item->setData(0, kYRole, ALocation.Y);
}

void TLocationsPage::btnAddLocationClick() {
    // No value means the query was not confirmed, and nothing is added. An empty but confirmed
    // name is accepted.
    const std::optional<QString> name =
        InputQuery(QStringLiteral("New Location"), QStringLiteral("Enter the name of the new location:"));
    if (!name)
        return;
    // The position is asked for after the name dialog has closed; without the hook the location is
    // made at 0, 0.
    const QPoint view = FHooks.ViewPosition ? FHooks.ViewPosition() : QPoint();
    AddLocation({uint16_t(view.x()), uint16_t(view.y()), *name});
}

void TLocationsPage::btnDeleteLocationClick() {
    const QList<QTreeWidgetItem*> selected = vstLocations->selectedItems();
    // Deleting a tree item also takes it out of its tree. The tree allows a single selection, so
    // the first item is the only one.
    if (!selected.isEmpty())
        delete selected.first();
}

void TLocationsPage::btnClearLocationsClick() {
    if (AskYesNo(QStringLiteral("Локации"),
                 QStringLiteral("Вы уверены что хотите удалить все сохраненные локации?")))
        vstLocations->clear();
}

// Works from the selected row, not from the item the signal names, and does nothing without a
// selection or without the hook.
void TLocationsPage::vstLocationsDblClick() {
    const QList<QTreeWidgetItem*> selected = vstLocations->selectedItems();
    if (selected.isEmpty() || !FHooks.SetViewPosition)
        return;
    const TLocation location = locationOf(*selected.first());
    FHooks.SetViewPosition(location.X, location.Y);
}
