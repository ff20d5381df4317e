/*
 * Builds the modal account editor and keeps its region checklist in step with the region window. A
 * caller fills it through SetUsernameEditable, ShowAccessLevel and ShowRegions, runs it, then
 * reads SelectedAccessLevel and CheckedRegions. Region entries carry the server's name bytes
 * beside the visible text, and matching and reading back both start from those bytes. Region
 * signals may arrive while the dialog is open or hidden, and a full list replaces the entries each
 * time.
 */
#include "ui/admin/frm_edit_account.h"

#include "net/packet_string.h"
#include "platform/cp1251.h"
#include "platform/message_dialog.h"
#include "ui/admin/frm_region_control.h"
#include "ui/common/named.h"
#include "ui/common/password_char_style.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

// The entries of cbAccessLevel, in order.
constexpr std::array<TAccessLevel, 4> kLevels{TAccessLevel::alNone, TAccessLevel::alViewer,
                                              TAccessLevel::alNormal, TAccessLevel::alAdministrator};

// Names match by their shown text, letter case aside; the bytes stay as they are.
QString regionKey(const QByteArray& AName) {
    // For comparison only: "Town" and "TOWN" both become "town", so an account finds its region
    // even if the two spellings differ in case.
    return ServerNameToDisplay(AName).toCaseFolded();
}

// Returns the bytes that AppendRegion stored. The item's text is a converted copy, and turning it
// back might not give the same bytes.
QByteArray nameOf(const QListWidgetItem* AItem) {
    return AItem->data(Qt::UserRole).toByteArray();
}

} // namespace

TfrmEditAccount::TfrmEditAccount(TfrmRegionControl* ARegionControl, QWidget* AOwner)
    : QDialog(AOwner), FRegionControl(ARegionControl) {
    setObjectName(QStringLiteral("frmEditAccount"));
    setWindowTitle(QStringLiteral("Редактирование аккаунта"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    resize(360, 300);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    tsGeneral = named(new QWidget(PageControl1), "tsGeneral");
    tsRegions = named(new QWidget(PageControl1), "tsRegions");
    PageControl1->addTab(tsGeneral, QStringLiteral("Общие"));
    PageControl1->addTab(tsRegions, QStringLiteral("Регионы"));

    lblUsername = named(new QLabel(QStringLiteral("Аккаунт:"), tsGeneral), "lblUsername");
    edUsername = named(new QLineEdit(tsGeneral), "edUsername");
    // Needs edUsername to exist. Read-only is the starting state, so a new account requires
    // SetUsernameEditable(true) before the dialog runs.
    SetUsernameEditable(false);
    lblPassword = named(new QLabel(QStringLiteral("Пароль:"), tsGeneral), "lblPassword");
    edPassword = named(new QLineEdit(tsGeneral), "edPassword");
    lblPasswordHint =
        named(new QLabel(QStringLiteral("Не заполнять поле, если не хотите изменить пароль."), tsGeneral),
              "lblPasswordHint");
    lblPasswordHint->setWordWrap(true);
    lblPasswordHint->setEnabled(false);
    lblAccessLevel = named(new QLabel(QStringLiteral("Права:"), tsGeneral), "lblAccessLevel");
    cbAccessLevel = named(new QComboBox(tsGeneral), "cbAccessLevel");
    cbAccessLevel->setEditable(false);
    // The captions must stay in the order of kLevels, because an index into one is used as an
    // index into the other: "Normal" is entry 2, and so is alNormal.
    cbAccessLevel->addItems({QStringLiteral("None"), QStringLiteral("Viewer"), QStringLiteral("Normal"),
                             QStringLiteral("Administrator")});
    // Filling an empty combo box selects its first entry; this undoes that, so no level looks
    // chosen before ShowAccessLevel is called.
    cbAccessLevel->setCurrentIndex(-1);
    auto* general = new QGridLayout(tsGeneral);
    general->addWidget(lblUsername, 0, 0);
    general->addWidget(edUsername, 0, 1);
    general->addWidget(lblPassword, 1, 0);
    general->addWidget(edPassword, 1, 1);
    general->addWidget(lblPasswordHint, 2, 1);
    general->addWidget(lblAccessLevel, 3, 0);
    general->addWidget(cbAccessLevel, 3, 1);
    general->setRowStretch(4, 1);

    Label1 = named(new QLabel(QStringLiteral("Разрешенные регионы:"), tsRegions), "Label1");
    cbRegions = named(new QListWidget(tsRegions), "cbRegions");
    auto* regions = new QVBoxLayout(tsRegions);
    regions->addWidget(Label1);
    regions->addWidget(cbRegions, 1);

    btnOK = named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnOK->setDefault(true);
    btnCancel = named(new QPushButton(QStringLiteral("Отмена"), this), "btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    // After the fields, so that it is freed after the one that uses it.
    UsePasswordCharStyle(*edPassword, *this);

    // The call is virtual, so the button runs the length checks of the accept() below before the
    // dialog can close.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Last, so that a region signal can only arrive once cbRegions exists.
    FormCreate();
}

void TfrmEditAccount::FormCreate() {
    // Without a region window the checklist stays empty, while the other fields work as usual.
    if (!FRegionControl)
        return;
    connect(FRegionControl, &TfrmRegionControl::OnRegionModified, this, &TfrmEditAccount::RegionModified);
    connect(FRegionControl, &TfrmRegionControl::OnRegionDeleted, this, &TfrmEditAccount::RegionDeleted);
    connect(FRegionControl, &TfrmRegionControl::OnRegionList, this, &TfrmEditAccount::RegionListChanged);
}

// The signal connections end with either window.
TfrmEditAccount::~TfrmEditAccount() = default;

void TfrmEditAccount::SetUsernameEditable(bool AEditable) {
    // Starts from the application's palette for line edits, not from the field's current one.
    // Otherwise a switch back to editable would keep the button colour set by an earlier call.
    QPalette palette = QApplication::palette(edUsername);
    if (!AEditable)
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edUsername->setPalette(palette);
    edUsername->setReadOnly(!AEditable);
}

void TfrmEditAccount::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Resetting the page then would take the user off the tab in use.
    if (!AEvent->spontaneous())
        FormShow();
}

void TfrmEditAccount::FormShow() {
    PageControl1->setCurrentWidget(tsGeneral);
}

// The limit counts UTF-8 bytes, not characters: 127 Cyrillic letters take 254 bytes and pass, 128
// take 256 and are refused. A refusal returns before QDialog::accept, so the dialog stays open
// with its input intact.
void TfrmEditAccount::accept() {
    // A login sends at most 255 bytes of each; a longer one could be stored but never used.
    if (edPassword->text().toUtf8().size() > kMaxPacketStringBytes) {
        ShowMessageDialog(TMessageKind::Error, QStringLiteral("Ошибка"),
                          QStringLiteral("Пароль не может быть длиннее 255 байт."));
        return;
    }
    // A read-only name cannot be shortened here, so checking it would only block changes to the
    // account's other fields.
    if (!edUsername->isReadOnly() && edUsername->text().toUtf8().size() > kMaxPacketStringBytes) {
        ShowMessageDialog(TMessageKind::Error, QStringLiteral("Ошибка"),
                          QStringLiteral("Имя аккаунта не может быть длиннее 255 байт."));
        return;
    }
    QDialog::accept();
}

void TfrmEditAccount::ShowAccessLevel(TAccessLevel AAccessLevel) {
    FShownAccessLevel = AAccessLevel;
    // The distance from the start of kLevels is the entry's index, so alViewer gives 1 and
    // alAdministrator gives 3. The enum's own numeric values play no part.
    const auto found = std::find(kLevels.begin(), kLevels.end(), AAccessLevel);
    cbAccessLevel->setCurrentIndex(found == kLevels.end() ? -1 : int(found - kLevels.begin()));
}

TAccessLevel TfrmEditAccount::SelectedAccessLevel() const {
    const int index = cbAccessLevel->currentIndex();
    // With no entry selected, the level last shown goes back unchanged, so confirming the dialog
    // does not replace a level the combo box cannot display.
    return index < 0 ? FShownAccessLevel : kLevels[size_t(index)];
}

// Sets the state of each entry, so checks left from a previous account do not carry over. A name
// in ARegions without an entry is ignored and will not come back from CheckedRegions.
void TfrmEditAccount::ShowRegions(const QList<QByteArray>* ARegions) {
    QSet<QString> wanted;
    if (ARegions)
        for (const QByteArray& name : *ARegions)
            wanted.insert(regionKey(name));
    for (int i = 0; i < cbRegions->count(); ++i) {
        QListWidgetItem* item = cbRegions->item(i);
        item->setCheckState(wanted.contains(regionKey(nameOf(item))) ? Qt::Checked : Qt::Unchecked);
    }
}

QList<QByteArray> TfrmEditAccount::CheckedRegions() const {
    QList<QByteArray> names;
    for (int i = 0; i < cbRegions->count(); ++i)
        if (cbRegions->item(i)->checkState() == Qt::Checked)
            names.append(nameOf(cbRegions->item(i)));
    return names;
}

int TfrmEditAccount::FindRegion(const QByteArray& AName) const {
    const QString key = regionKey(AName);
    for (int i = 0; i < cbRegions->count(); ++i)
        if (regionKey(nameOf(cbRegions->item(i))) == key)
            return i;
    return -1;
}

void TfrmEditAccount::AppendRegion(const QByteArray& AName) {
    auto* item = new QListWidgetItem(ServerNameToDisplay(AName));
    item->setData(Qt::UserRole, AName);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Setting a state is also what makes the check box appear; an item without one shows plain
    // text.
    item->setCheckState(Qt::Unchecked);
    cbRegions->addItem(item);
}

// The checklist shows names only, so a change to a known region needs no update, and its check and
// stored bytes remain as they were.
void TfrmEditAccount::RegionModified(const TRegionInfo& ARegionInfo) {
    if (FindRegion(ARegionInfo.Name) < 0)
        AppendRegion(ARegionInfo.Name);
}

// takeItem hands the entry over to the caller, hence the delete. An unknown name changes nothing.
void TfrmEditAccount::RegionDeleted(const QByteArray& AName) {
    const int row = FindRegion(AName);
    if (row >= 0)
        delete cbRegions->takeItem(row);
}

void TfrmEditAccount::RegionListChanged(QObject*) {
    // While the dialog is open the user's checks stay: OK would otherwise take every region away.
    const QList<QByteArray> checked = isVisible() ? CheckedRegions() : QList<QByteArray>();
    // clear() destroys the checks along with the entries, which is why they are collected by name
    // beforehand. Painting is held back until the list is complete again.
    cbRegions->setUpdatesEnabled(false);
    cbRegions->clear();
    if (FRegionControl) {
        const QTreeWidget& rows = *FRegionControl->vstRegions;
        for (int i = 0; i < rows.topLevelItemCount(); ++i)
            AppendRegion(TfrmRegionControl::RegionOf(rows.topLevelItem(i)).Name);
    }
    // A checked region that is absent from the new list loses its check. When the dialog was
    // hidden, the collected list is empty and each entry starts unchecked.
    ShowRegions(&checked);
    cbRegions->setUpdatesEnabled(true);
}
