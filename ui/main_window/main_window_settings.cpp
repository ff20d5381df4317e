/*
 * Keeps the main window's settings as a table of named properties, each with a default, a reader
 * and a writer bound to one component or to the window's frame. The constructor builds the table
 * and registers it with the storage. Restore loads the storage and runs the writers, holding
 * geometry and state back until all values are in. Save runs the readers and writes the file, but
 * only after a restore that the storage confirms.
 */
#include "ui/main_window/main_window_settings.h"

#include "platform/logger.h"
#include "platform/message_dialog.h"
#include "ui/main_window/frm_main_components.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QMainWindow>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Written to the settings and compared on the way back, so these spellings are part of the stored
// format.
const QString kNormal = QStringLiteral("wsNormal");
const QString kMinimized = QStringLiteral("wsMinimized");
const QString kMaximized = QStringLiteral("wsMaximized");
const QString kFullScreen = QStringLiteral("wsFullScreen");

QString windowStateName(Qt::WindowStates AState) {
    // Minimised is tested first because it can be set together with another flag: minimised and
    // full screen at once is stored as wsMinimized, and the full screen part is dropped.
    if (AState & Qt::WindowMinimized)
        return kMinimized;
    if (AState & Qt::WindowFullScreen)
        return kFullScreen;
    if (AState & Qt::WindowMaximized)
        return kMaximized;
    return kNormal;
}

// An unknown name keeps the state of the layout.
Qt::WindowStates windowStateOf(const QString& AName, Qt::WindowStates ADefault) {
    // Only an exact match counts, including upper and lower case; an empty or misspelt name ends
    // at ADefault.
    if (AName == kNormal)
        return Qt::WindowNoState;
    if (AName == kMinimized)
        return Qt::WindowMinimized;
    if (AName == kMaximized)
        return Qt::WindowMaximized;
    if (AName == kFullScreen)
        return Qt::WindowFullScreen;
    return ADefault;
}

// The place to return to from a maximised or minimised window.
QRect normalGeometry(const QMainWindow& AWindow) {
    // For a maximised window this is the size it returns to, not the size on screen: 1920 wide now
    // but 768 when normal gives 768. Without a valid normal geometry the current one is used.
    const QRect rect = AWindow.normalGeometry();
    return rect.isValid() ? rect : AWindow.geometry();
}

} // namespace

TMainWindowSettings::TMainWindowSettings(QMainWindow& AWindow, TfrmMainComponents& AComponents,
                                         TPropStorage& AStorage)
    : FWindow(AWindow), FStorage(AStorage) {
    // A reference captured by reference refers to the components object itself, so the pcLeft row
    // below depends on the life of that object and not on this call.
    TfrmMainComponents& c = AComponents;
    // Going through setChecked reaches slots on toggled, but not those on triggered, which stands
    // for a user's action.
    auto checked = [](const char* AName, bool ADefault, QAction* AAction) {
        return TStoredProperty{
            AName, ADefault, [AAction] { return TPropValue(AAction->isChecked()); },
            [AAction](const TPropValue& AValue) { AAction->setChecked(std::get<bool>(AValue)); }};
    };
    // Takes QAbstractButton so that check boxes and tool buttons share one helper; setChecked
    // emits no clicked signal.
    auto down = [](const char* AName, bool ADefault, QAbstractButton* AButton) {
        return TStoredProperty{
            AName, ADefault, [AButton] { return TPropValue(AButton->isChecked()); },
            [AButton](const TPropValue& AValue) { AButton->setChecked(std::get<bool>(AValue)); }};
    };
    // Uses the action's data as an integer store, separate from its checked state. Missing data
    // reads as 0.
    auto tag = [](const char* AName, int32_t ADefault, QAction* AAction) {
        return TStoredProperty{
            AName, ADefault, [AAction] { return TPropValue(int32_t(AAction->data().toInt())); },
            [AAction](const TPropValue& AValue) { AAction->setData(int(std::get<int32_t>(AValue))); }};
    };
    // Suits widgets that are placed by hand: y comes from the setting, x stays as it is at that
    // moment.
    auto top = [](const char* AName, int32_t ADefault, QWidget* AWidget) {
        return TStoredProperty{
            AName, ADefault, [AWidget] { return TPropValue(int32_t(AWidget->y())); },
            [AWidget](const TPropValue& AValue) { AWidget->move(AWidget->x(), std::get<int32_t>(AValue)); }};
    };
    // The window's place and size are collected first and applied together (see Restore).
    auto frame = [this](const char* AName, int32_t ADefault, int (QRect::*ARead)() const,
                        void (QRect::*AWrite)(int)) {
        // Reading and writing are not symmetrical: the reader takes the window's normal geometry,
        // the writer fills FRestoredGeometry, and Restore applies it. Both closures hold this, so
        // the object has to stay at its address once the table is built.
        return TStoredProperty{
            AName, ADefault,
            [this, ARead] { return TPropValue(int32_t((normalGeometry(FWindow).*ARead)())); },
            [this, AWrite](const TPropValue& AValue) {
                (FRestoredGeometry.*AWrite)(std::get<int32_t>(AValue));
            }};
    };

    // Each default fixes the type of its property, and the writer must ask std::get for the same
    // type or it throws. Left and Top use the move functions because setLeft and setTop would
    // change the size: moving a rectangle 768 wide from 0 to 321 keeps it 768 wide.
    FProperties = {
        checked("acFlat.Checked", false, c.acFlat),
        tag("acLightlevel.Tag", 0, c.acLightlevel),
        checked("acNoDraw.Checked", true, c.acNoDraw),
        checked("acTerrain.Checked", true, c.acTerrain),
        checked("acWalkable.Checked", false, c.acWalkable),
        down("cbStatics.Checked", false, c.cbStatics),
        down("cbTerrain.Checked", false, c.cbTerrain),
        frame("Height", 661, &QRect::height, &QRect::setHeight),
        frame("Left", 321, &QRect::left, &QRect::moveLeft),
        checked("mnuAutoHideGroupList.Checked", true, c.mnuAutoHideGroupList),
        tag("mnuAutoHideGroupList.Tag", 0, c.mnuAutoHideGroupList),
        checked("mnuAutoHideRandomList.Checked", true, c.mnuAutoHideRandomList),
        tag("mnuAutoHideRandomList.Tag", 0, c.mnuAutoHideRandomList),
        checked("mnuFlatShowHeight.Checked", false, c.mnuFlatShowHeight),
        checked("mnuSecurityQuestion.Checked", true, c.mnuSecurityQuestion),
        checked("mnuShowAnimations.Checked", false, c.mnuShowAnimations),
        checked("mnuShowGrid.Checked", false, c.mnuShowGrid),
        checked("mnuShowLightSource.Checked", true, c.mnuShowLightSource),
        checked("mnuWhiteBackground.Checked", false, c.mnuWhiteBackground),
        TStoredProperty{
            "pcLeft.TabIndex", int32_t(0), [&c] { return TPropValue(int32_t(c.pcLeft->currentIndex())); },
            [&c](const TPropValue& AValue) { c.pcLeft->setCurrentIndex(std::get<int32_t>(AValue)); }},
        top("spGroupList.Top", 242, c.spGroupList),
        top("spTileList.Top", 373, c.spTileList),
        down("tbStatics.Down", true, c.tbStatics),
        frame("Top", 185, &QRect::top, &QRect::moveTop),
        frame("Width", 768, &QRect::width, &QRect::setWidth),
        TStoredProperty{
            "WindowState", kMaximized, [this] { return TPropValue(windowStateName(FWindow.windowState())); },
            [this](const TPropValue& AValue) {
                // The fallback is maximised, not the state the window had before, since the
                // fallback passed here is fixed.
                FRestoredWindowState = windowStateOf(std::get<QString>(AValue), Qt::WindowMaximized);
            }},
        checked("mnuCompactHueSettings.Checked", true, c.mnuCompactHueSettings),
    };
    // Registration comes before any Restore or Save, which look the properties up by these names.
    for (const TStoredProperty& property : FProperties)
        FStorage.AddProperty(QLatin1String(property.Name), property.Default);
}

bool TMainWindowSettings::Restore() {
    switch (FStorage.Restore()) {
    case TPropStorage::TRestoreResult::Inactive:
        // Leaves before any writer has run, so window and components stay untouched.
        return false;
    case TPropStorage::TRestoreResult::SetAside:
        Logger().Send(LogClasses({0}),
                      QStringLiteral("Settings file malformed, kept as ") + FStorage.SetAsideFileName());
        // This case and the next one log the trouble and carry on, so a bad file does not stop the
        // start values from being applied.
        break;
    case TPropStorage::TRestoreResult::Unreadable:
        Logger().Send(LogClasses({0}), QStringLiteral("Settings file not read: ") + FStorage.LastError());
        break;
    case TPropStorage::TRestoreResult::NoFile:
    case TPropStorage::TRestoreResult::Restored:
        break;
    }

    // Gives the writers a complete rectangle and state to change; nothing left from an earlier
    // call gets in.
    FRestoredGeometry = normalGeometry(FWindow);
    FRestoredWindowState = FWindow.windowState();
    for (const TStoredProperty& property : FProperties)
        property.Write(FStorage.Value(QLatin1String(property.Name)));
    // The place first, then the state: a maximised window keeps the place to return to.
    FWindow.setWindowState(Qt::WindowNoState);
    FWindow.setGeometry(FRestoredGeometry);
    FWindow.setWindowState(FRestoredWindowState);
    // True means that values were applied, not that a file was read: a missing, malformed or
    // unreadable file ends here too.
    return true;
}

void TMainWindowSettings::Save() {
    // Otherwise components that never received the stored values would overwrite the file with
    // their present state.
    if (!FStorage.Restored())
        return;
    // Reads the live components at this moment, so they must still exist when Save is called.
    for (const TStoredProperty& property : FProperties)
        FStorage.SetValue(QLatin1String(property.Name), property.Read());
    // The log gets the technical error, while the user sees the file's path with the separators of
    // the platform.
    if (!FStorage.Save()) {
        Logger().Send(LogClasses({0}), QStringLiteral("Settings not saved: ") + FStorage.LastError());
        ShowMessageDialog(TMessageKind::Error, QStringLiteral("Ошибка"),
                          QStringLiteral("Не удалось записать файл \"%1\".")
                              .arg(QDir::toNativeSeparators(FStorage.FileName())));
    }
}
