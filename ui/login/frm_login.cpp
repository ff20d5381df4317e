/*
 * Asks for the server, port, account, password and data folder before a login, and keeps all but
 * the password in ini files. The constructor builds the controls first and then fills them, either
 * from the profile used last or from the general settings file. ReadFields and WriteFields are the
 * one path between the controls and both kinds of file. OK stores the settings, checks the data
 * folder and accepts; every other way out ends in done(), which tells the owner through
 * FCheckClose. Text in the files is Windows-1251, text in the controls is Unicode.
 */
#include "ui/login/frm_login.h"

#include "gamedata/data_files.h"
#include "platform/cp1251.h"
#include "platform/file_lookup.h"
#include "platform/ini_file.h"
#include "platform/message_dialog.h"
#include "platform/user_config_dir.h"
#include "ui/common/password_char_style.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 481;
constexpr int kClientHeight = 266;
// Stands in the port field at first and again whenever a file holds no readable number.
constexpr int kDefaultPort = 2597;
// The spin box enforces this range, so a stored 80 is shown as 1024 and a stored 70000 as 65535.
constexpr int kMinPort = 1024;
constexpr int kMaxPort = 65535;

// Keys of LoginSettings.ini and of the profile files.
constexpr QByteArrayView kConnection("Connection");
constexpr QByteArrayView kHost("Host");
constexpr QByteArrayView kPort("Port");
constexpr QByteArrayView kUsername("Username");
constexpr QByteArrayView kData("Data");
constexpr QByteArrayView kPath("Path");
constexpr QByteArrayView kProfiles("Profiles");
constexpr QByteArrayView kLast("Last");

const QString kSettingsFile = QStringLiteral("LoginSettings.ini");
const QString kProfileFolder = QStringLiteral("Profiles");
// Used to build a file name, to filter the folder and to cut the name out again, so a profile
// saved as "Test" becomes "Test.ini" and is listed as "Test".
const QString kProfileSuffix = QStringLiteral(".ini");

// The parent owns the label and also supplies the style, so the picture follows the look of the
// desktop rather than a file of the program.
QLabel* makePicture(QWidget* AParent, const char* AName, QStyle::StandardPixmap APixmap) {
    auto* label = new QLabel(AParent);
    label->setObjectName(QLatin1String(AName));
    label->setFixedSize(16, 16);
    label->setPixmap(AParent->style()->standardIcon(APixmap).pixmap(16, 16));
    return label;
}

QToolButton* makeSpeedButton(QWidget* AParent, const char* AName, const QString& AHint,
                             QStyle::StandardPixmap APixmap) {
    auto* button = new QToolButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->setToolTip(AHint);
    button->setIcon(AParent->style()->standardIcon(APixmap));
    button->setAutoRaise(true);
    // Speed buttons take no focus, so the tab order runs over the edits and the two buttons.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Returns the number as stored, without a range check; the spin box does that. Text such as "abc"
// or an empty value fails to parse and gives 2597.
int readPort(const TIniFile& AIni) {
    bool ok = false;
    const int port = AIni.ReadString(kConnection, kPort).toInt(&ok, 10);
    return ok ? port : kDefaultPort;
}

} // namespace

TfrmLogin::TfrmLogin(QWidget* AParent, std::function<void(QObject* ASender)> ACheckClose,
                     const QString& AConfigDir)
    : QDialog(AParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      FCheckClose(std::move(ACheckClose)), FConfigDir(AConfigDir.isEmpty() ? UserConfigDir() : AConfigDir) {
    // The other paths are made by plain appending, so the folder must end in a slash:
    // "/home/u/cfg" becomes "/home/u/cfg/".
    if (!FConfigDir.endsWith(QLatin1Char('/')))
        FConfigDir += QLatin1Char('/');

    // Both dialogs are held as replaceable functions; the click handlers treat an empty one like a
    // cancelled dialog. The guard covers exactly the time the nested dialog runs.
    InputQuery = [this](const QString& ACaption, const QString& APrompt, QString& AValue) {
        TModalLoopGuard guard;
        bool ok = false;
        const QString text = QInputDialog::getText(this, ACaption, APrompt, QLineEdit::Normal, AValue, &ok);
        // After a cancel the caller's value stays as it was, and the false result tells it to
        // stop.
        if (ok)
            AValue = text;
        return ok;
    };
    SelectDirectory = [this](const QString& AStartDir) {
        TModalLoopGuard guard;
        // Gives an empty string when the user cancels, which btnBrowseDataClick relies on.
        return QFileDialog::getExistingDirectory(this, QString(), AStartDir, QFileDialog::ShowDirsOnly);
    };

    // FormCreate writes into the controls, so they must exist before it runs.
    CreateControls();
    FormCreate();
}

// Builds the controls, their layouts, the tab order and the signal connections, but reads no file.
// Each control has a parent that frees it, so the plain pointers need no delete.
void TfrmLogin::CreateControls() {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("UO Vellmar+"));
    setModal(true);

    gbConnection = new QGroupBox(QStringLiteral("Соединение"), this);
    gbConnection->setObjectName(QStringLiteral("gbConnection"));
    imgHost = makePicture(gbConnection, "imgHost", QStyle::SP_DriveNetIcon);
    lblHost = new QLabel(QStringLiteral("Сервер:"), gbConnection);
    lblHost->setObjectName(QStringLiteral("lblHost"));
    edHost = new QLineEdit(QStringLiteral("localhost"), gbConnection);
    edHost->setObjectName(QStringLiteral("edHost"));
    edPort = new QSpinBox(gbConnection);
    edPort->setObjectName(QStringLiteral("edPort"));
    // The range must come before the value: a new spin box ends at 99 and would cut 2597 down to
    // that.
    edPort->setRange(kMinPort, kMaxPort);
    edPort->setValue(kDefaultPort);
    imgUsername = makePicture(gbConnection, "imgUsername", QStyle::SP_DirHomeIcon);
    lblUsername = new QLabel(QStringLiteral("Аккаунт:"), gbConnection);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    edUsername = new QLineEdit(gbConnection);
    edUsername->setObjectName(QStringLiteral("edUsername"));
    imgPassword = makePicture(gbConnection, "imgPassword", QStyle::SP_MessageBoxWarning);
    lblPassword = new QLabel(QStringLiteral("Пароль:"), gbConnection);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    edPassword = new QLineEdit(gbConnection);
    edPassword->setObjectName(QStringLiteral("edPassword"));

    auto* connectionLayout = new QGridLayout(gbConnection);
    connectionLayout->addWidget(imgHost, 0, 0);
    connectionLayout->addWidget(lblHost, 0, 1);
    connectionLayout->addWidget(edHost, 0, 2);
    connectionLayout->addWidget(edPort, 0, 3);
    connectionLayout->addWidget(imgUsername, 1, 0);
    connectionLayout->addWidget(lblUsername, 1, 1);
    connectionLayout->addWidget(edUsername, 1, 2, 1, 2);
    connectionLayout->addWidget(imgPassword, 2, 0);
    connectionLayout->addWidget(lblPassword, 2, 1);
    connectionLayout->addWidget(edPassword, 2, 2, 1, 2);
    connectionLayout->setColumnStretch(2, 1);
    // The client size is fixed: tight spacing leaves the word-wrapped data hint its four lines.
    connectionLayout->setContentsMargins(6, 2, 6, 4);
    connectionLayout->setVerticalSpacing(3);

    gbData = new QGroupBox(QStringLiteral("Файлы данных"), this);
    gbData->setObjectName(QStringLiteral("gbData"));
    lblData =
        new QLabel(QStringLiteral("Укажите папку содержащую следующие файлы: art.mul, artidx.mul, hues.mul, "
                                  "tiledata.mul, animdata.mul, texmaps.mul, texidx.mul, light.mul и "
                                  "lightidx.mul."),
                   gbData);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblData->setWordWrap(true);
    edData = new QLineEdit(gbData);
    edData->setObjectName(QStringLiteral("edData"));
    btnBrowseData = new QToolButton(gbData);
    btnBrowseData->setObjectName(QStringLiteral("btnBrowseData"));
    btnBrowseData->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // Keeps the button out of the tab order, and a click on it leaves the focus where it was.
    btnBrowseData->setFocusPolicy(Qt::NoFocus);
    auto* dataLayout = new QGridLayout(gbData);
    dataLayout->addWidget(lblData, 0, 0, 1, 2);
    dataLayout->addWidget(edData, 1, 0);
    dataLayout->addWidget(btnBrowseData, 1, 1);
    dataLayout->setContentsMargins(6, 2, 6, 4);
    dataLayout->setVerticalSpacing(3);

    gbActions = new QGroupBox(this);
    gbActions->setObjectName(QStringLiteral("gbActions"));
    btnOK = new QPushButton(QStringLiteral("&OK"), gbActions);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Enter in one of the edits presses this button.
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Отмена"), gbActions);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Push buttons in a dialog take over Enter while they have the focus. With this off, Enter
    // means OK even when the focus is on Cancel.
    btnCancel->setAutoDefault(false);
    auto* actionsLayout = new QVBoxLayout(gbActions);
    actionsLayout->addWidget(btnOK);
    actionsLayout->addWidget(btnCancel);

    gbProfiles = new QGroupBox(QStringLiteral("Профиль"), this);
    gbProfiles->setObjectName(QStringLiteral("gbProfiles"));
    cbProfile = new QComboBox(gbProfiles);
    cbProfile->setObjectName(QStringLiteral("cbProfile"));
    cbProfile->setEditable(false);
    btnSaveProfile = makeSpeedButton(gbProfiles, "btnSaveProfile", QStringLiteral("Сохранить профиль"),
                                     QStyle::SP_DialogSaveButton);
    btnDeleteProfile = makeSpeedButton(gbProfiles, "btnDeleteProfile", QStringLiteral("Удалить профиль"),
                                       QStyle::SP_TrashIcon);
    auto* profileButtons = new QHBoxLayout;
    profileButtons->addWidget(btnSaveProfile);
    profileButtons->addWidget(btnDeleteProfile);
    profileButtons->addStretch(1);
    auto* profilesLayout = new QVBoxLayout(gbProfiles);
    profilesLayout->addWidget(cbProfile);
    profilesLayout->addLayout(profileButtons);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);

    auto* left = new QVBoxLayout;
    left->addWidget(gbConnection);
    // The data group takes the spare height, which its wrapped hint needs.
    left->addWidget(gbData, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(gbProfiles);
    right->addStretch(1);
    right->addWidget(gbActions);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    // The client size is fixed; the layout must not raise the minimum above it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->addLayout(top, 1);
    layout->addWidget(lblVersion);

    // Made after the controls so that it is freed after the field that uses it.
    UsePasswordCharStyle(*edPassword, *this);

    // Each call puts its second widget right after its first, so the pairs must run from front to
    // back; another order of calls would break the chain.
    setTabOrder(edHost, edPort);
    setTabOrder(edPort, edUsername);
    setTabOrder(edUsername, edPassword);
    setTabOrder(edPassword, edData);
    setTabOrder(edData, btnOK);
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, cbProfile);

    connect(btnOK, &QPushButton::clicked, this, &TfrmLogin::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmLogin::btnCancelClick);
    connect(btnSaveProfile, &QToolButton::clicked, this, &TfrmLogin::btnSaveProfileClick);
    connect(btnDeleteProfile, &QToolButton::clicked, this, &TfrmLogin::btnDeleteProfileClick);
    connect(btnBrowseData, &QToolButton::clicked, this, &TfrmLogin::btnBrowseDataClick);
    // Only the user's choice loads a profile; selecting an item from code does not.
    connect(cbProfile, &QComboBox::activated, this, [this] { cbProfileChange(true); });
}

// Fills the dialog once, at construction. The settings file is read first because it names the
// last profile, which then decides where the field values come from.
void TfrmLogin::FormCreate() {
    setFixedSize(kClientWidth, kClientHeight);
    // The version is read only here, so the application must have set it before the dialog is
    // made.
    lblVersion->setText(QStringLiteral("Vellmar %1").arg(QCoreApplication::applicationVersion()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    TIniFile settings;
    settings.LoadFromFile(SettingsFileName());
    const QString last = CP1251ToUTF8(settings.ReadString(kProfiles, kLast));

    FProfilePath = FConfigDir + kProfileFolder + QLatin1Char('/');
    // Creates missing parent folders as well and accepts an existing folder, so the listing below
    // and later saves have a place to work in.
    QDir().mkpath(FProfilePath);

    // Sorted by name: the Linux listing order is arbitrary, and the same list must come back
    // every time. Only names ending in ".ini" exactly are profiles: that is how they are written.
    const QStringList files =
        QDir(FProfilePath)
            .entryList({QStringLiteral("*") + kProfileSuffix},
                       QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Name | QDir::IgnoreCase);
    int selected = -1;
    {
        // Adding the first item changes the current index; listeners are kept from seeing these
        // passing states.
        const QSignalBlocker blocker(cbProfile);
        for (const QString& file : files) {
            const QString name = file.chopped(kProfileSuffix.size());
            cbProfile->addItem(name);
            // The index is that of the item just added: with files a, b, c and Last = "b" the
            // count is 2 and the result 1. The comparison is case-sensitive. A file called just
            // ".ini" gives an empty name, which must not match an empty Last.
            if (selected < 0 && !name.isEmpty() && name == last)
                selected = cbProfile->count() - 1;
        }
        // Filling the list made the first item current; nothing is selected unless Last names one.
        cbProfile->setCurrentIndex(selected);
    }

    // A selected profile supplies all the fields, and the general settings are then not shown.
    // False leaves the focus alone, since the window is not visible yet and FormShow sets it.
    if (selected >= 0 && !last.isEmpty())
        cbProfileChange(false);
    else
        ReadFields(settings, QStringLiteral("localhost"));
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. They must not pull the focus back to the password while the user is in another field.
void TfrmLogin::showEvent(QShowEvent* AEvent) {
    QDialog::showEvent(AEvent);
    if (!AEvent->spontaneous())
        FormShow();
}

// The password is the one field that no file can fill, so typing starts there.
void TfrmLogin::FormShow() {
    edPassword->setFocus();
}

// accept() and reject() both lead here. FormClose runs first, so the owner's callback is called
// before QDialog hides the window and sets the result.
void TfrmLogin::done(int AResult) {
    FormClose(AResult);
    QDialog::done(AResult);
}

void TfrmLogin::FormClose(int AResult) {
    // Cancel, Esc, reject() and the window's close button all end here; none sends a closeEvent.
    if (AResult != QDialog::Accepted && FCheckClose)
        FCheckClose(this);
}

QString TfrmLogin::SettingsFileName() const {
    return FConfigDir + kSettingsFile;
}

// File names on Linux are UTF-8, so the profile name goes into the name as it is: Windows-1251
// bytes would not come back from the folder listing as the same name.
QString TfrmLogin::ProfileFileName(const QString& AName) const {
    // FProfilePath already ends in a slash, so with the folder "/cfg/" the name "Test" gives
    // "/cfg/Profiles/Test.ini". A typed name must pass IsValidProfileName first.
    return FProfilePath + AName + kProfileSuffix;
}

// A slash would point into another folder, and a null character cannot be part of a file name.
// Anything else, spaces and dots included, is accepted.
bool TfrmLogin::IsValidProfileName(const QString& AName) {
    return !AName.isEmpty() && !AName.contains(QLatin1Char('/')) && !AName.contains(QChar(0));
}

// Overwrites every field, so unsaved typing is lost. The default host differs by caller: the
// settings file falls back to "localhost", a profile without a host leaves the field empty. The
// default is converted to Windows-1251 because the result is converted back as a whole.
void TfrmLogin::ReadFields(const TIniFile& AIni, const QString& ADefaultHost) {
    edHost->setText(CP1251ToUTF8(AIni.ReadString(kConnection, kHost, UTF8ToCP1251(ADefaultHost))));
    edPort->setValue(readPort(AIni));
    edUsername->setText(CP1251ToUTF8(AIni.ReadString(kConnection, kUsername)));
    // A password typed for the previous account must not stay behind for the one just loaded.
    edPassword->clear();
    edData->setText(CP1251ToUTF8(AIni.ReadString(kData, kPath)));
}

// Callers load the existing file into AIni first and lay these four values over it. The password
// is left out on purpose of the format: ReadFields has no key for it.
void TfrmLogin::WriteFields(TIniFile& AIni) const {
    AIni.WriteString(kConnection, kHost, UTF8ToCP1251(edHost->text()));
    AIni.WriteString(kConnection, kPort, QByteArray::number(edPort->value()));
    AIni.WriteString(kConnection, kUsername, UTF8ToCP1251(edUsername->text()));
    AIni.WriteString(kData, kPath, UTF8ToCP1251(edData->text()));
}

// Only informs the user; the caller decides what follows. Saving a profile stops there, while the
// login goes on.
void TfrmLogin::ReportWriteFailure(const QString& AFileName) {
    ShowMessageDialog(
        TMessageKind::Error, QStringLiteral("Ошибка"),
        QStringLiteral("Не удалось записать файл \"%1\".").arg(QDir::toNativeSeparators(AFileName)));
}

// Loads the selected profile into the fields; without a selection it does nothing. AFromUser is
// false only for the call during construction.
void TfrmLogin::cbProfileChange(bool AFromUser) {
    if (cbProfile->currentIndex() < 0)
        return;
    TIniFile profile;
    profile.LoadFromFile(ProfileFileName(cbProfile->currentText()));
    ReadFields(profile, QString());
    if (AFromUser)
        edPassword->setFocus();
}

void TfrmLogin::btnSaveProfileClick() {
    // Offers the selected profile's name, so confirming it unchanged updates that profile. A name
    // that already exists is overwritten without a question.
    QString name = cbProfile->currentIndex() >= 0 ? cbProfile->currentText() : QString();
    if (!InputQuery ||
        !InputQuery(QStringLiteral("Сохранение профиля"), QStringLiteral("Введите название профиля:"), name))
        return;
    if (!IsValidProfileName(name)) {
        ShowMessageDialog(
            TMessageKind::Warning, QStringLiteral("Сохранение профиля"),
            QStringLiteral("Название профиля не может быть пустым и не может содержать символ \"/\"."));
        return;
    }

    const QString fileName = ProfileFileName(name);
    TIniFile profile;
    // An existing profile is loaded before it is written, so the save starts from its present
    // content instead of an empty file.
    profile.LoadFromFile(fileName);
    WriteFields(profile);
    if (!profile.SaveToFile(fileName)) {
        ReportWriteFailure(fileName);
        return;
    }

    // Case counts, because "Test" and "test" are two files on Linux and need two entries. A new
    // name goes to the end of the list and takes its sorted place when the dialog is next built.
    int index = cbProfile->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        const QSignalBlocker blocker(cbProfile);
        cbProfile->addItem(name);
        index = cbProfile->count() - 1;
    }
    // Selecting from code does not emit activated, so the profile is not read back and a typed
    // password survives the save.
    cbProfile->setCurrentIndex(index);
}

// Deletes the file first and the list entry second, so a failed removal leaves the profile listed
// and selected. The fields keep their values.
void TfrmLogin::btnDeleteProfileClick() {
    const int index = cbProfile->currentIndex();
    if (index < 0)
        return;
    QFile file(ProfileFileName(cbProfile->itemText(index)));
    // A file that is already gone leaves only the list entry to remove.
    if (file.exists() && !file.remove()) {
        ShowMessageDialog(
            TMessageKind::Error, QStringLiteral("Ошибка"),
            QStringLiteral("Не удалось удалить файл \"%1\".").arg(QDir::toNativeSeparators(file.fileName())));
        return;
    }
    const QSignalBlocker blocker(cbProfile);
    cbProfile->removeItem(index);
    // Removing the current item makes a neighbour current; nothing is selected now.
    cbProfile->setCurrentIndex(-1);
}

void TfrmLogin::btnBrowseDataClick() {
    if (!SelectDirectory)
        return;
    // The present text is the starting folder; a cancelled choice leaves it untouched.
    const QString dir = SelectDirectory(edData->text());
    if (!dir.isEmpty())
        edData->setText(dir);
}

void TfrmLogin::btnCancelClick() {
    reject();
}

// Saves before it checks the folder, so the typed values are kept even when the check fails and
// the dialog stays open.
void TfrmLogin::btnOKClick() {
    const QString settingsFile = SettingsFileName();
    TIniFile settings;
    settings.LoadFromFile(settingsFile);
    WriteFields(settings);
    // Without a selection an empty name is stored, so the next start selects no profile and reads
    // the fields from this file.
    settings.WriteString(kProfiles, kLast,
                         cbProfile->currentIndex() >= 0 ? UTF8ToCP1251(cbProfile->currentText())
                                                        : QByteArray());
    // The settings only spare the user typing; failing to keep them must not stop the login.
    if (!settings.SaveToFile(settingsFile))
        ReportWriteFailure(settingsFile);

    QString dir = edData->text();
    // FindFile gets the folder with its closing slash, whether the user typed one or not.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    for (const char* file : kDataFiles) {
        // An empty result means the file was not found. The first missing one ends the check, so
        // the user sees one message and returns to the folder field.
        if (FindFile(dir, QLatin1String(file)).isEmpty()) {
            ShowMessageDialog(TMessageKind::Warning, QStringLiteral("Неверный путь"),
                              QStringLiteral("Указанный вами путь, не является коректным, т.к. не содержит "
                                             "требуемые файлы."));
            edData->setFocus();
            return;
        }
    }
    // Reached only when every file was found. The accepted result makes FormClose skip the owner's
    // callback.
    accept();
}
