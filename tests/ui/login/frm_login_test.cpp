/*
 * Drives the login dialog through its widgets and checks what ends up in the fields, in the INI
 * files and in the recorded callbacks. The fixture supplies a temporary folder as the
 * configuration directory; files meant for start-up are written there before create() builds the
 * dialog, which reads them while it is constructed. Message boxes, the name prompt, the folder
 * chooser and the close callback are replaced by recorders, so a click returns at once and its
 * effects can be compared. The parameterised rows cover start-up, the single tests the later
 * actions.
 */
#include "ui/login/frm_login.h"

#include "platform/message_dialog.h"
#include "support/file_bytes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// One call of the message-dialog handler, kept by value so that it can be checked after the click
// that caused it has returned.
struct RecordedMessage {
    TMessageKind kind;
    QString caption;
    QString text;
};

// The nine files the dialog asks for, each name in the case given.
void makeDataFolder(const QString& ADir, const QStringList& ANames) {
    // mkpath also succeeds when the folder exists already. The files are created empty, which is
    // enough because the dialog accepts a folder by the names in it.
    QDir().mkpath(ADir);
    for (const QString& name : ANames)
        WriteFileBytes(ADir + QLatin1Char('/') + name, "");
}

// The order matters to the tests below: mid(0, 8) drops the last entry, lightidx.mul, and the
// entries 1 and 8 are the ones renamed to another case.
const QStringList kAllDataFiles = {
    QStringLiteral("art.mul"),      QStringLiteral("artidx.mul"),   QStringLiteral("hues.mul"),
    QStringLiteral("tiledata.mul"), QStringLiteral("animdata.mul"), QStringLiteral("texmaps.mul"),
    QStringLiteral("texidx.mul"),   QStringLiteral("light.mul"),    QStringLiteral("lightidx.mul")};

// Owns the configuration folder, the dialog and what the replaced callbacks record. The lambdas
// capture this, so neither the dialog nor the message handler may outlive the fixture.
class LoginDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, which would otherwise write
        // its files below an invalid path.
        ASSERT_TRUE(config.isValid());
        previousHandler = SetMessageDialogHandler(
            [this](TMessageKind AKind, const QString& ACaption, const QString& AText) {
                messages.push_back({AKind, ACaption, AText});
            });
    }
    void TearDown() override {
        // The dialog goes first, while the recorder is still installed. Restoring the handler
        // afterwards keeps later tests from calling into a destroyed fixture.
        form.reset();
        SetMessageDialogHandler(previousHandler);
    }

    QString configPath(const QString& AName) const { return config.path() + QLatin1Char('/') + AName; }
    // The name has to bring its own extension: "Work.ini" becomes Profiles/Work.ini below the
    // temporary folder.
    QString profile(const QString& AName) const { return configPath(QStringLiteral("Profiles/") + AName); }

    // Builds the dialog over whatever the folder holds at that moment, then replaces its two
    // prompts. A second call in the same test constructs the new dialog before the old one is
    // destroyed, and references from the earlier call are dead afterwards.
    TfrmLogin& create() {
        form = std::make_unique<TfrmLogin>(
            nullptr, [this](QObject* ASender) { checkCloseSenders.push_back(ASender); },
            config.path() + QLatin1Char('/'));
        // The incoming value is recorded before it is overwritten, so the entry keeps the name the
        // dialog proposed. An unset answer plays a cancelled prompt, while a set but empty one is
        // an empty name that was confirmed.
        form->InputQuery = [this](const QString& ACaption, const QString& APrompt, QString& AValue) {
            prompts.push_back({ACaption, APrompt, AValue});
            if (!answer)
                return false;
            AValue = *answer;
            return true;
        };
        // A folder dialog counts as a failure unless the test installs its own chooser after
        // create().
        form->SelectDirectory = [](const QString&) -> QString {
            ADD_FAILURE() << "unexpected folder dialog";
            return {};
        };
        return *form;
    }

    // Declared before the dialog, so the folder is removed after the dialog is gone.
    QTemporaryDir config;
    std::unique_ptr<TfrmLogin> form;
    // Gets one entry per call of the close callback, so its size tells how often a close was
    // reported.
    std::vector<QObject*> checkCloseSenders;
    std::vector<RecordedMessage> messages;
    // An entry holds the caption, the prompt and the proposed value, in that order.
    std::vector<QStringList> prompts;
    std::optional<QString> answer;
    TMessageDialogHandler previousHandler;
};

TEST_F(LoginDialog, ControlsCarryTheirNamesAndTexts) {
    TfrmLogin& f = create();
    EXPECT_EQ(f.objectName(), QStringLiteral("frmLogin"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("UO Vellmar+"));

    const std::vector<std::pair<QWidget*, const char*>> named = {{f.gbConnection, "gbConnection"},
                                                                 {f.imgHost, "imgHost"},
                                                                 {f.lblHost, "lblHost"},
                                                                 {f.edHost, "edHost"},
                                                                 {f.edPort, "edPort"},
                                                                 {f.imgUsername, "imgUsername"},
                                                                 {f.lblUsername, "lblUsername"},
                                                                 {f.edUsername, "edUsername"},
                                                                 {f.imgPassword, "imgPassword"},
                                                                 {f.lblPassword, "lblPassword"},
                                                                 {f.edPassword, "edPassword"},
                                                                 {f.gbData, "gbData"},
                                                                 {f.lblData, "lblData"},
                                                                 {f.edData, "edData"},
                                                                 {f.gbActions, "gbActions"},
                                                                 {f.btnOK, "btnOK"},
                                                                 {f.btnCancel, "btnCancel"},
                                                                 {f.gbProfiles, "gbProfiles"},
                                                                 {f.cbProfile, "cbProfile"},
                                                                 {f.btnSaveProfile, "btnSaveProfile"},
                                                                 {f.btnDeleteProfile, "btnDeleteProfile"}};
    for (const auto& [widget, name] : named) {
        // A null pointer has to stop the test here: findChild also returns null when it finds
        // nothing, so the comparison below would pass for a widget that does not exist.
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(f.findChild<QWidget*>(QLatin1String(name)), widget) << name;
    }

    // The ampersands belong to the expected text, since Qt makes the letter after one the keyboard
    // shortcut of the button.
    const std::vector<std::pair<QString, const char*>> texts = {
        {f.gbConnection->title(), "Соединение"},
        {f.lblHost->text(), "Сервер:"},
        {f.lblUsername->text(), "Аккаунт:"},
        {f.lblPassword->text(), "Пароль:"},
        {f.gbData->title(), "Файлы данных"},
        {f.lblData->text(),
         "Укажите папку содержащую следующие файлы: art.mul, artidx.mul, hues.mul, tiledata.mul, "
         "animdata.mul, texmaps.mul, texidx.mul, light.mul и lightidx.mul."},
        {f.btnOK->text(), "&OK"},
        {f.btnCancel->text(), "&Отмена"},
        {f.gbProfiles->title(), "Профиль"},
        {f.btnSaveProfile->toolTip(), "Сохранить профиль"},
        {f.btnDeleteProfile->toolTip(), "Удалить профиль"}};
    for (const auto& [actual, expected] : texts)
        EXPECT_EQ(actual, QString::fromUtf8(expected));

    EXPECT_TRUE(f.lblData->wordWrap());
    EXPECT_TRUE(f.btnOK->isDefault());
    EXPECT_FALSE(f.cbProfile->isEditable());
    // Only the start is compared, so the version itself can change without touching the test.
    EXPECT_TRUE(f.lblVersion->text().startsWith(QStringLiteral("Vellmar ")));
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(LoginDialog, HasAFixedClientSizeAndClampsThePort) {
    TfrmLogin& f = create();
    f.show();
    EXPECT_EQ(f.size(), QSize(481, 266));
    // A minimum and a maximum equal to the size leave no room for resizing.
    EXPECT_EQ(f.minimumSize(), QSize(481, 266));
    EXPECT_EQ(f.maximumSize(), QSize(481, 266));

    // Pairs of the value set and the value kept, around both ends of the range 1024 to 65535: 1023
    // is raised to 1024 and 65536 lowered to 65535.
    const std::vector<std::pair<int, int>> ports = {{2597, 2597},   {1024, 1024},   {1023, 1024}, {0, 1024},
                                                    {65535, 65535}, {65536, 65535}, {-1, 1024}};
    for (const auto& [typed, kept] : ports) {
        f.edPort->setValue(typed);
        EXPECT_EQ(f.edPort->value(), kept) << typed;
    }
    // Typing past the top is refused as well.
    f.edPort->setValue(6553);
    // With the cursor at the end, the 9 would turn 6553 into 65539, four above the maximum. The
    // check accepts a refused key as well as a clamped value.
    f.edPort->setFocus();
    QTest::keyClick(f.edPort, Qt::Key_End);
    QTest::keyClicks(f.edPort, "9");
    EXPECT_LE(f.edPort->value(), 65535);
}

TEST_F(LoginDialog, EchoesThePasswordAsAsterisks) {
    TfrmLogin& f = create();
    f.edPassword->setText(QStringLiteral("geheim"));
    EXPECT_EQ(f.edPassword->echoMode(), QLineEdit::Password);
    // Qt takes the mask character from the style, so the asterisk is checked here and not just the
    // number of characters.
    EXPECT_EQ(f.edPassword->displayText(), QStringLiteral("******"));
    EXPECT_EQ(f.edPassword->text(), QStringLiteral("geheim"));
}

TEST_F(LoginDialog, TabOrderRunsThroughTheGroupsInOrder) {
    TfrmLogin& f = create();
    f.show();
    // QApplication::focusWidget() reports a widget only while its window is active, so the dialog
    // has to be activated before the focus is followed.
    QApplication::setActiveWindow(&f);
    const std::vector<QWidget*> expected = {f.edHost, f.edPort, f.edUsername, f.edPassword,
                                            f.edData, f.btnOK,  f.btnCancel,  f.cbProfile};
    f.edHost->setFocus();
    std::vector<QWidget*> order;
    // Notes the focused widget before pressing Tab, so the first entry is edHost and the last key
    // press moves on to a widget that is not recorded.
    for (size_t i = 0; i < expected.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        // A spin box hands the focus to its own edit.
        while (focused && focused->focusProxy())
            focused = focused->focusProxy();
        // The inner edit is a child of the spin box and not in the expected list, so it is mapped
        // back to edPort.
        if (focused && focused->parentWidget() == f.edPort)
            focused = f.edPort;
        order.push_back(focused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, expected);
    QApplication::setActiveWindow(nullptr);
}

// The folder is empty here, so the values come from the dialog itself, which also has to create
// the Profiles folder and do so without a message.
TEST_F(LoginDialog, FirstStartShowsTheDefaultsAndFocusesThePassword) {
    TfrmLogin& f = create();
    EXPECT_EQ(f.edHost->text(), QStringLiteral("localhost"));
    EXPECT_EQ(f.edPort->value(), 2597);
    EXPECT_TRUE(f.edUsername->text().isEmpty());
    EXPECT_TRUE(f.edPassword->text().isEmpty());
    EXPECT_TRUE(f.edData->text().isEmpty());
    EXPECT_EQ(f.cbProfile->count(), 0);
    EXPECT_EQ(f.cbProfile->currentIndex(), -1);
    EXPECT_TRUE(QDir(configPath(QStringLiteral("Profiles"))).exists());
    EXPECT_EQ(f.ProfilePath(), configPath(QStringLiteral("Profiles/")));
    f.show();
    // The dialog's own focusWidget() remembers the child that gets the focus, so this works
    // without activating the window.
    EXPECT_EQ(f.focusWidget(), f.edPassword);
    EXPECT_TRUE(messages.empty());
}

// One start-up situation: the files written before the dialog is built and the fields expected
// afterwards. File contents are raw bytes and expected values are QStrings, so the decoding is
// part of the check. The selected row is an index into items, or -1 for no selection.
struct CreationRow {
    const char* what;
    QByteArray settings; // empty: no file
    // Maps a file name with its extension to the content; items holds the names without the
    // extension.
    std::map<QString, QByteArray> profiles;
    QString host;
    int port;
    QString username;
    QString data;
    QStringList items;
    int selected;
};

// GoogleTest finds this overload through the argument type and prints the short description
// instead of the raw bytes of the row.
void PrintTo(const CreationRow& ARow, std::ostream* AOut) {
    *AOut << ARow.what;
}

// The values differ from those of the profiles and the defaults, so a field shows where it came
// from: port 2600 means this file, 3000 the profile kWork and 2597 the default.
const QByteArray kSettings = "[Connection]\nHost=s.example\nPort=2600\nUsername=su\n\n[Data]\nPath=/s\n\n"
                             "[Profiles]\nLast=%1\n";

// Replaces the placeholder in a copy, so the template stays usable for the next row. An empty
// argument leaves a Last key without a value, which is not the same as a missing key.
QByteArray settingsWithLast(const QByteArray& ALast) {
    QByteArray s = kSettings;
    return s.replace("%1", ALast);
}

// The fixture derives from ::testing::Test already, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LoginCreation : public LoginDialog, public ::testing::WithParamInterface<CreationRow> {};

// The expected precedence: a profile that Last names and that exists supplies the fields,
// otherwise the settings file does, otherwise the defaults. Files must be written before create(),
// as the dialog reads them during construction.
TEST_P(LoginCreation, FillsTheFieldsFromLastProfileOrSettings) {
    const CreationRow& row = GetParam();
    if (!row.settings.isEmpty())
        WriteFileBytes(configPath(QStringLiteral("LoginSettings.ini")), row.settings);
    for (const auto& [name, content] : row.profiles)
        WriteFileBytes(profile(name), content);

    TfrmLogin& f = create();
    EXPECT_EQ(f.edHost->text(), row.host);
    EXPECT_EQ(f.edPort->value(), row.port);
    EXPECT_EQ(f.edUsername->text(), row.username);
    EXPECT_EQ(f.edData->text(), row.data);
    EXPECT_TRUE(f.edPassword->text().isEmpty());
    QStringList items;
    for (int i = 0; i < f.cbProfile->count(); ++i)
        items << f.cbProfile->itemText(i);
    EXPECT_EQ(items, row.items);
    EXPECT_EQ(f.cbProfile->currentIndex(), row.selected);
}

const QByteArray kWork = "[Connection]\nHost=w.example\nPort=3000\nUsername=wu\n\n[Data]\nPath=/w\n";

// A missing host becomes localhost when the settings are read, but stays empty when a profile is
// read; a present but empty Host stays empty too. Port "abc" is no number and gives 2597, while
// 99999 is one and is clamped to 65535. Section and key names match without regard to case,
// profile names do not. Only the final .ini is cut off, so a.b.ini is listed as "a.b", while
// UPPER.INI and notes.txt are not listed. A loaded profile does not inherit the user name or path
// it lacks from the settings.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoginCreation,
    ::testing::Values(
        CreationRow{"Last names an existing profile",
                    settingsWithLast("Work"),
                    {{"Work.ini", kWork}, {"Other.ini", "[Connection]\nHost=o\n"}},
                    "w.example",
                    3000,
                    "wu",
                    "/w",
                    {"Other", "Work"},
                    1},
        CreationRow{"Last names a vanished profile",
                    settingsWithLast("Gone"),
                    {{"Work.ini", kWork}},
                    "s.example",
                    2600,
                    "su",
                    "/s",
                    {"Work"},
                    -1},
        CreationRow{"No Last: the list starts with nothing selected",
                    settingsWithLast(""),
                    {{"Work.ini", kWork}},
                    "s.example",
                    2600,
                    "su",
                    "/s",
                    {"Work"},
                    -1},
        CreationRow{"Last compares with case",
                    settingsWithLast("work"),
                    {{"Work.ini", kWork}},
                    "s.example",
                    2600,
                    "su",
                    "/s",
                    {"Work"},
                    -1},
        CreationRow{"A profile without host and port",
                    settingsWithLast("Bare"),
                    {{"Bare.ini", "[Data]\nPath=/b\n"}},
                    "",
                    2597,
                    "",
                    "/b",
                    {"Bare"},
                    0},
        CreationRow{"Settings without host, a bad port",
                    "[Connection]\nPort=abc\n",
                    {},
                    "localhost",
                    2597,
                    "",
                    "",
                    {},
                    -1},
        CreationRow{"Settings with an empty host and a port out of range",
                    "[Connection]\nHost=\nPort=99999\n",
                    {},
                    "",
                    65535,
                    "",
                    "",
                    {},
                    -1},
        CreationRow{"Windows-1251 values and names of several dots",
                    "[connection]\nusername=\xC8\xE2\xE0\xED\n[DATA]\nPATH=C:\\\xC8\xE3\xF0\xE0\n"
                    "[Profiles]\nLast=a.b\n",
                    {{"a.b.ini", "[Connection]\nHost=\xF1\xE5\xF0\xE2\xE5\xF0\nPort=2700\n"},
                     {"UPPER.INI", kWork},
                     {"notes.txt", kWork}},
                    QStringLiteral("сервер"),
                    2700,
                    "",
                    "",
                    {"a.b"},
                    0},
        CreationRow{"Windows-1251 settings",
                    "[connection]\nusername=\xC8\xE2\xE0\xED\n[DATA]\nPATH=C:\\\xC8\xE3\xF0\xE0\n",
                    {},
                    "localhost",
                    2597,
                    QStringLiteral("Иван"),
                    QStringLiteral("C:\\Игра"),
                    {},
                    -1}));

TEST_F(LoginDialog, ChoosingAProfileLoadsItClearsThePasswordAndFocusesIt) {
    WriteFileBytes(profile(QStringLiteral("A.ini")),
                   "[Connection]\nHost=a\nPort=3001\nUsername=ua\n[Data]\nPath=/a\n");
    WriteFileBytes(profile(QStringLiteral("B.ini")),
                   "[Connection]\nHost=b\nPort=3002\nUsername=ub\n[Data]\nPath=/b\n");
    TfrmLogin& f = create();
    f.show();
    QApplication::setActiveWindow(&f);
    f.edPassword->setText(QStringLiteral("secret"));
    f.cbProfile->setFocus();
    // There is no settings file and thus no Last, so the list starts unselected and the key press
    // below moves to index 0.
    ASSERT_EQ(f.cbProfile->currentIndex(), -1);

    // A key press is a choice by the user, for which QComboBox emits activated; setCurrentIndex()
    // from code does not emit it.
    QTest::keyClick(f.cbProfile, Qt::Key_Down);
    ASSERT_EQ(f.cbProfile->currentText(), QStringLiteral("A"));
    EXPECT_EQ(f.edHost->text(), QStringLiteral("a"));
    EXPECT_EQ(f.edPort->value(), 3001);
    EXPECT_EQ(f.edUsername->text(), QStringLiteral("ua"));
    EXPECT_EQ(f.edData->text(), QStringLiteral("/a"));
    EXPECT_TRUE(f.edPassword->text().isEmpty());
    EXPECT_EQ(f.focusWidget(), f.edPassword);

    // Selecting from code is no choice of the user's.
    f.cbProfile->setCurrentIndex(1);
    // The box now shows B while the fields still hold the values of A.
    EXPECT_EQ(f.edHost->text(), QStringLiteral("a"));
    QApplication::setActiveWindow(nullptr);
}

TEST_F(LoginDialog, SavingWritesTheProfileAndSelectsIt) {
    // The Extra section means nothing to the dialog and has to survive when this profile is saved
    // over further down.
    WriteFileBytes(profile(QStringLiteral("Work.ini")),
                   "[Connection]\nHost=old\nPort=1111\n\n[Extra]\nKeep=1\n");
    TfrmLogin& f = create();
    f.edHost->setText(QStringLiteral("сервер"));
    f.edPort->setValue(3000);
    f.edUsername->setText(QStringLiteral("Иван"));
    f.edPassword->setText(QStringLiteral("secret"));
    f.edData->setText(QStringLiteral("C:\\Игра, 2"));

    answer = QStringLiteral("Новый");
    f.btnSaveProfile->click();
    ASSERT_EQ(prompts.size(), 1u);
    // The third entry, the proposed name, is empty because no profile is selected yet.
    EXPECT_EQ(prompts[0], (QStringList{QStringLiteral("Сохранение профиля"),
                                       QStringLiteral("Введите название профиля:"), QString()}));
    // The file gets Windows-1251, one byte per Cyrillic letter, and the path goes out with its
    // backslash and comma as typed, neither escaped nor quoted.
    EXPECT_EQ(
        ReadFileBytes(profile(QStringLiteral("Новый.ini"))),
        QByteArray("[Connection]\nHost=\xF1\xE5\xF0\xE2\xE5\xF0\nPort=3000\nUsername=\xC8\xE2\xE0\xED\n\n"
                   "[Data]\nPath=C:\\\xC8\xE3\xF0\xE0, 2\n"));
    EXPECT_EQ(f.cbProfile->count(), 2);
    EXPECT_EQ(f.cbProfile->currentText(), QStringLiteral("Новый"));

    // Over an existing name: the file is rewritten, the list keeps one item of that name.
    f.cbProfile->setCurrentIndex(f.cbProfile->findText(QStringLiteral("Work")));
    // The selection above was made from code, so the fields keep what was typed before. That is
    // why the file below gets port 3000 and not its old 1111.
    f.edHost->setText(QStringLiteral("new"));
    answer = QStringLiteral("Work");
    f.btnSaveProfile->click();
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1].value(2), QStringLiteral("Work")); // the selected name is proposed
    // The existing file is updated in place: Host and Port change where they stood, Username joins
    // their section, Extra keeps its position and the missing Data section is added at the end.
    EXPECT_EQ(ReadFileBytes(profile(QStringLiteral("Work.ini"))),
              QByteArray("[Connection]\nHost=new\nPort=3000\nUsername=\xC8\xE2\xE0\xED\n\n[Extra]\nKeep=1\n\n"
                         "[Data]\nPath=C:\\\xC8\xE3\xF0\xE0, 2\n"));
    EXPECT_EQ(f.cbProfile->count(), 2);
    EXPECT_EQ(f.cbProfile->currentText(), QStringLiteral("Work"));
    // The password never reaches a file.
    EXPECT_FALSE(ReadFileBytes(profile(QStringLiteral("Work.ini"))).contains("secret"));

    // A name that differs only in case is another profile.
    answer = QStringLiteral("work");
    f.btnSaveProfile->click();
    EXPECT_EQ(f.cbProfile->count(), 3);
    EXPECT_EQ(f.cbProfile->currentText(), QStringLiteral("work"));

    // Cancelling the prompt writes nothing.
    answer.reset();
    // The host is changed first so that an unwanted write to the selected profile would show up in
    // its file.
    f.edHost->setText(QStringLiteral("cancelled"));
    f.btnSaveProfile->click();
    EXPECT_FALSE(ReadFileBytes(profile(QStringLiteral("work.ini"))).contains("cancelled"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(LoginDialog, RefusesProfileNamesThatAreNoPlainFileName) {
    TfrmLogin& f = create();
    // An empty name, one that climbs out of the folder, one with a subfolder, an absolute path and
    // one with an embedded NUL. The NUL is added as a QChar, since the strings around it are
    // joined as whole QStrings.
    const QStringList bad = {QString(), QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("/abs"),
                             QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
    for (const QString& name : bad) {
        answer = name;
        f.btnSaveProfile->click();
    }
    // One message per name, so a refused name neither passes silently nor is reported twice.
    ASSERT_EQ(messages.size(), size_t(bad.size()));
    for (const RecordedMessage& m : messages) {
        EXPECT_EQ(m.kind, TMessageKind::Warning);
        EXPECT_EQ(m.caption, QStringLiteral("Сохранение профиля"));
    }
    EXPECT_EQ(f.cbProfile->count(), 0);
    // Hidden entries are listed too, because an empty name with .ini appended would make a file
    // whose name starts with a dot.
    EXPECT_TRUE(QDir(configPath(QStringLiteral("Profiles")))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    // "../x" would land at this level, beside Profiles, so Profiles must be the sole entry.
    EXPECT_EQ(QDir(config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Profiles")});
}

TEST_F(LoginDialog, DeletingRemovesFileAndItemAndLeavesNothingSelected) {
    for (const char* name : {"A.ini", "B.ini", "C.ini"})
        WriteFileBytes(profile(QLatin1String(name)), "[Connection]\nHost=h\n");
    WriteFileBytes(configPath(QStringLiteral("LoginSettings.ini")), "[Connection]\nHost=s\n");
    TfrmLogin& f = create();

    // Nothing selected: nothing happens.
    f.btnDeleteProfile->click();
    EXPECT_EQ(f.cbProfile->count(), 3);
    EXPECT_TRUE(QFile::exists(profile(QStringLiteral("A.ini"))));

    // The list is sorted, so index 1 is B.
    f.cbProfile->setCurrentIndex(1);
    f.edHost->setText(QStringLiteral("typed"));
    f.btnDeleteProfile->click();
    EXPECT_FALSE(QFile::exists(profile(QStringLiteral("B.ini"))));
    EXPECT_TRUE(QFile::exists(profile(QStringLiteral("A.ini"))));
    EXPECT_TRUE(QFile::exists(profile(QStringLiteral("C.ini"))));
    EXPECT_EQ(f.cbProfile->count(), 2);
    // QComboBox by itself moves to a neighbour when its current item is removed, so -1 has to be
    // set by the dialog.
    EXPECT_EQ(f.cbProfile->currentIndex(), -1);
    EXPECT_EQ(f.edHost->text(), QStringLiteral("typed")); // no other profile was loaded

    // An item whose file vanished meanwhile just leaves the list.
    ASSERT_TRUE(QFile::remove(profile(QStringLiteral("C.ini"))));
    // With B gone, index 1 is now C, whose file was just removed.
    f.cbProfile->setCurrentIndex(1);
    f.btnDeleteProfile->click();
    EXPECT_EQ(f.cbProfile->count(), 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(LoginDialog, OKWithoutLightIdxWarnsButHasWrittenTheSettings) {
    const QString data = configPath(QStringLiteral("data"));
    // Takes the entries 0 to 7, which leaves out just lightidx.mul.
    makeDataFolder(data, kAllDataFiles.mid(0, 8));
    WriteFileBytes(profile(QStringLiteral("Work.ini")), kWork);
    TfrmLogin& f = create();
    f.show();
    // Selecting from code loads nothing into the fields, but it does decide the Last value that OK
    // writes.
    f.cbProfile->setCurrentIndex(0);
    f.edHost->setText(QStringLiteral("host"));
    f.edPort->setValue(4000);
    f.edUsername->setText(QStringLiteral("user"));
    f.edPassword->setText(QStringLiteral("secret"));
    f.edData->setText(data);
    // Moves the focus away from edData, so that finding it there later proves the warning put it
    // there.
    f.edHost->setFocus();

    f.btnOK->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TMessageKind::Warning);
    EXPECT_EQ(messages[0].caption, QStringLiteral("Неверный путь"));
    EXPECT_EQ(
        messages[0].text,
        QStringLiteral("Указанный вами путь, не является коректным, т.к. не содержит требуемые файлы."));
    EXPECT_TRUE(f.isVisible());
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.focusWidget(), f.edData);
    // A refused OK leaves the dialog open and must not count as a close.
    EXPECT_TRUE(checkCloseSenders.empty());
    // The settings are written before the folder is checked, which is why they are complete
    // despite the warning. The comparison through toUtf8() relies on a temporary path in plain
    // ASCII, where UTF-8 and Windows-1251 agree.
    EXPECT_EQ(ReadFileBytes(configPath(QStringLiteral("LoginSettings.ini"))),
              QByteArray("[Connection]\nHost=host\nPort=4000\nUsername=user\n\n[Data]\nPath=") +
                  data.toUtf8() + "\n\n[Profiles]\nLast=Work\n");
}

TEST_F(LoginDialog, OKWithEveryFileAcceptsWhateverTheirCase) {
    const QString data = configPath(QStringLiteral("data"));
    QStringList names = kAllDataFiles;
    // On a case-sensitive file system these two are found only when names are compared without
    // regard to case.
    names[1] = QStringLiteral("ARTIDX.MUL");
    names[8] = QStringLiteral("LightIdx.mul");
    makeDataFolder(data, names);
    TfrmLogin& f = create();
    f.show();
    // The folder is tried with and without a trailing slash, and both spellings have to lead to
    // the same files.
    for (const QString& dir : {data + QLatin1Char('/'), data}) {
        f.edData->setText(dir);
        f.btnOK->click();
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_FALSE(f.isVisible());
        // The next pass needs a visible window again, or its check that OK hides the dialog would
        // prove nothing.
        f.show();
    }
    EXPECT_TRUE(checkCloseSenders.empty());
    // With no profile selected, Last is written with an empty value and not left out.
    EXPECT_TRUE(
        ReadFileBytes(configPath(QStringLiteral("LoginSettings.ini"))).endsWith("[Profiles]\nLast=\n"));
}

TEST_F(LoginDialog, EveryCloseWithoutOKCallsCheckClose) {
    const std::vector<std::pair<const char*, std::function<void(TfrmLogin&)>>> closes = {
        {"Cancel", [](TfrmLogin& f) { f.btnCancel->click(); }},
        {"Esc", [](TfrmLogin& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"reject", [](TfrmLogin& f) { f.reject(); }},
        {"close", [](TfrmLogin& f) { f.close(); }}};
    for (const auto& [what, close] : closes) {
        checkCloseSenders.clear();
        // Each way of closing gets a new dialog, so its result cannot stem from the way before.
        TfrmLogin& f = create();
        f.show();
        close(f);
        EXPECT_FALSE(f.isVisible()) << what;
        EXPECT_NE(f.result(), QDialog::Accepted) << what;
        // Exactly one entry is expected. QDialog turns a close of a visible dialog into reject(),
        // so a callback made from both places would appear twice here.
        EXPECT_EQ(checkCloseSenders, std::vector<QObject*>{&f}) << what;
    }
    // Freeing the dialog is no close.
    checkCloseSenders.clear();
    // The dialog is destroyed while still visible, and the destructor alone must not report a
    // close.
    create().show();
    form.reset();
    EXPECT_TRUE(checkCloseSenders.empty());
}

TEST_F(LoginDialog, ABrokenSettingsFileIsReportedAndTheLoginGoesOn) {
    const QString data = configPath(QStringLiteral("data"));
    makeDataFolder(data, kAllDataFiles);
    TfrmLogin& f = create();
    // A folder where the file should be: it can be neither read nor replaced.
    QDir().mkpath(configPath(QStringLiteral("LoginSettings.ini")));
    // The blocking folder was made after create(), so construction found no settings file and the
    // one message below comes from OK.
    f.edData->setText(data);
    f.btnOK->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, TMessageKind::Error);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("LoginSettings.ini")));
    // The data folder is complete, so failing to save the settings is reported but does not keep
    // the user from logging in.
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(LoginDialog, AWindows1251SettingsFileComesBackByteExact) {
    // Besides ordinary letters this includes Ё and №, whose bytes A8 and B9 lie outside the block
    // C0 to FF that holds the other Cyrillic letters used here. The literal is split before the 1
    // because a hex escape takes in every hex digit that follows, so the digit would otherwise
    // become part of the escape.
    const QByteArray fixture = "[Connection]\n"
                               "Host=\xF1\xE5\xF0\xE2\xE5\xF0.\xF0\xF4\n" // сервер.рф
                               "Port=2597\n"
                               "Username=\xC8\xE2\xE0\xED \xA8\xE6\n" // Иван Ёж
                               "\n"
                               "[Data]\n"
                               "Path=C:\\\xC8\xE3\xF0\xE0, \xB9"
                               "1\n" // C:\Игра, №1
                               "\n"
                               "[Profiles]\n"
                               "Last=\n";
    WriteFileBytes(configPath(QStringLiteral("LoginSettings.ini")), fixture);
    TfrmLogin& f = create();
    EXPECT_EQ(f.edHost->text(), QStringLiteral("сервер.рф"));
    EXPECT_EQ(f.edUsername->text(), QStringLiteral("Иван Ёж"));
    EXPECT_EQ(f.edData->text(), QStringLiteral("C:\\Игра, №1"));
    f.btnOK->click(); // no data files there: the warning, after the settings were written
    EXPECT_EQ(messages.size(), 1u);
    // The fixture already has the layout the dialog writes, down to the blank lines and the empty
    // Last, so saving unchanged fields has to give the same bytes.
    EXPECT_EQ(ReadFileBytes(configPath(QStringLiteral("LoginSettings.ini"))), fixture);
}

TEST_F(LoginDialog, TheBrowseButtonPutsTheChosenFolderIntoTheEdit) {
    TfrmLogin& f = create();
    f.edData->setText(QStringLiteral("/start"));
    QStringList asked;
    // Used up from the front: the first click gets a folder, the second an empty string, which
    // stands for a cancelled chooser.
    std::vector<QString> answers = {QStringLiteral("/chosen"), QString()};
    f.SelectDirectory = [&](const QString& AStart) {
        asked << AStart;
        const QString result = answers.front();
        answers.erase(answers.begin());
        return result;
    };
    f.btnBrowseData->click();
    EXPECT_EQ(f.edData->text(), QStringLiteral("/chosen"));
    f.btnBrowseData->click(); // cancelled: the edit keeps its folder
    EXPECT_EQ(f.edData->text(), QStringLiteral("/chosen"));
    // The chooser starts from the text in the edit, so the second call starts at the folder chosen
    // by the first.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("/start"), QStringLiteral("/chosen")}));
}

} // namespace
