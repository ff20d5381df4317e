/*
 * Carries the main window's settings between the property storage and the live widgets through one
 * table of read and write functions. ListStoredProperties has to run first, because it fills the
 * table and registers the names with their defaults. RestoreStoredProperties then runs the
 * writers, applies the collected geometry and window state in one go, and finishes with the
 * settings that other objects must be told about. CollectStoredProperties goes the other way and
 * runs the readers.
 */
#include "ui/main_window/frm_main.h"

#include "platform/logger.h"
#include "render/land_texture_manager.h"
#include "ui/tools/frm_lightlevel.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

namespace {

// These names are the stored form of the window state. Both functions below use them, so a changed
// spelling would make older settings count as unknown.
const QString kNormal = QStringLiteral("wsNormal");
const QString kMinimized = QStringLiteral("wsMinimized");
const QString kMaximized = QStringLiteral("wsMaximized");
const QString kFullScreen = QStringLiteral("wsFullScreen");

QString windowStateName(Qt::WindowStates AState) {
    // The state is a set of flags, so the order of the tests decides. A window minimised while
    // maximised carries both flags and is stored as wsMinimized.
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
    // The comparison is case sensitive: "wsnormal" matches none of the four names and falls
    // through to ADefault.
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

} // namespace

// The closures copy the widget pointers now, so the actions, buttons and splitters must already
// exist when this runs.
void TfrmMain::ListStoredProperties() {
    // setChecked emits toggled but not triggered, so handlers bound to triggered do not run while
    // settings are restored.
    auto checked = [](const char* AName, bool ADefault, QAction* AAction) {
        return TStoredProperty{
            AName, ADefault, [AAction] { return TPropValue(AAction->isChecked()); },
            [AAction](const TPropValue& AValue) { AAction->setChecked(std::get<bool>(AValue)); }};
    };
    // A button that is not checkable ignores setChecked, so a row made here needs a checkable one.
    auto down = [](const char* AName, bool ADefault, QAbstractButton* AButton) {
        return TStoredProperty{
            AName, ADefault, [AButton] { return TPropValue(AButton->isChecked()); },
            [AButton](const TPropValue& AValue) { AButton->setChecked(std::get<bool>(AValue)); }};
    };
    // The number lives in the action's data. An action whose data was never set reads as 0.
    auto tag = [](const char* AName, int32_t ADefault, QAction* AAction) {
        return TStoredProperty{
            AName, ADefault, [AAction] { return TPropValue(int32_t(AAction->data().toInt())); },
            [AAction](const TPropValue& AValue) { AAction->setData(int(std::get<int32_t>(AValue))); }};
    };
    // Only the vertical position is stored; the writer passes the present x back, so the widget
    // moves straight up or down.
    auto top = [](const char* AName, int32_t ADefault, QWidget* AWidget) {
        return TStoredProperty{
            AName, ADefault, [AWidget] { return TPropValue(int32_t(AWidget->y())); },
            [AWidget](const TPropValue& AValue) { AWidget->move(AWidget->x(), std::get<int32_t>(AValue)); }};
    };
    // The window's place and size are collected first and applied together (see below).
    auto normal = [this] {
        // While Qt has no normal geometry for the window, the current one stands in for it.
        const QRect rect = normalGeometry();
        return rect.isValid() ? rect : geometry();
    };
    // The reader asks the live window, but the writer changes only FRestoredGeometry. The move
    // functions keep the size and the set functions keep the top left corner, so the four parts
    // may arrive in any order: Left 321 with Width 768 covers columns 321 to 1088 either way.
    auto frame = [this, normal](const char* AName, int32_t ADefault, int (QRect::*ARead)() const,
                                void (QRect::*AWrite)(int)) {
        return TStoredProperty{AName, ADefault,
                               [normal, ARead] { return TPropValue(int32_t((normal().*ARead)())); },
                               [this, AWrite](const TPropValue& AValue) {
                                   (FRestoredGeometry.*AWrite)(std::get<int32_t>(AValue));
                               }};
    };

    // The type of a default must be the one its writer takes out with std::get, which throws on a
    // mismatch; hence int32_t(0) for the tab index. The writers run in the order of this list.
    FStoredProperties = {
        checked("acFlat.Checked", false, acFlat),
        tag("acLightlevel.Tag", 0, acLightlevel),
        checked("acNoDraw.Checked", true, acNoDraw),
        checked("acTerrain.Checked", true, acTerrain),
        checked("acWalkable.Checked", false, acWalkable),
        down("cbStatics.Checked", false, cbStatics),
        down("cbTerrain.Checked", false, cbTerrain),
        frame("Height", 661, &QRect::height, &QRect::setHeight),
        frame("Left", 321, &QRect::left, &QRect::moveLeft),
        checked("mnuAutoHideGroupList.Checked", true, mnuAutoHideGroupList),
        tag("mnuAutoHideGroupList.Tag", 0, mnuAutoHideGroupList),
        checked("mnuAutoHideRandomList.Checked", true, mnuAutoHideRandomList),
        tag("mnuAutoHideRandomList.Tag", 0, mnuAutoHideRandomList),
        checked("mnuFlatShowHeight.Checked", false, mnuFlatShowHeight),
        checked("mnuSecurityQuestion.Checked", true, mnuSecurityQuestion),
        checked("mnuShowAnimations.Checked", false, mnuShowAnimations),
        checked("mnuShowGrid.Checked", false, mnuShowGrid),
        checked("mnuShowLightSource.Checked", true, mnuShowLightSource),
        checked("mnuWhiteBackground.Checked", false, mnuWhiteBackground),
        TStoredProperty{
            "pcLeft.TabIndex", int32_t(0), [this] { return TPropValue(int32_t(pcLeft->currentIndex())); },
            [this](const TPropValue& AValue) { pcLeft->setCurrentIndex(std::get<int32_t>(AValue)); }},
        top("spGroupList.Top", 242, spGroupList),
        top("spTileList.Top", 373, spTileList),
        down("tbStatics.Down", true, tbStatics),
        frame("Top", 185, &QRect::top, &QRect::moveTop),
        frame("Width", 768, &QRect::width, &QRect::setWidth),
        TStoredProperty{
            "WindowState", kMaximized, [this] { return TPropValue(windowStateName(windowState())); },
            [this](const TPropValue& AValue) {
                // A name that is not one of the four gives a maximised window, like the default of
                // this row.
                FRestoredWindowState = windowStateOf(std::get<QString>(AValue), Qt::WindowMaximized);
            }},
        checked("mnuCompactHueSettings.Checked", true, mnuCompactHueSettings),
    };
    for (const TStoredProperty& property : FStoredProperties)
        XMLPropStorage1->AddProperty(QLatin1String(property.Name), property.Default);
}

void TfrmMain::RestoreStoredProperties() {
    switch (XMLPropStorage1->Restore()) {
    case TPropStorage::TRestoreResult::Inactive:
        // Nothing is applied, not even the follow-up at the end, so the widgets keep the state
        // they have.
        return;
    case TPropStorage::TRestoreResult::SetAside:
        Logger().Send(LogClasses({0}), QStringLiteral("Settings file malformed, kept as ") +
                                           XMLPropStorage1->SetAsideFileName());
        // A malformed or unreadable file is only logged; the run goes on and the writers below
        // still get a value for each property.
        break;
    case TPropStorage::TRestoreResult::Unreadable:
        Logger().Send(LogClasses({0}),
                      QStringLiteral("Settings file not read: ") + XMLPropStorage1->LastError());
        break;
    case TPropStorage::TRestoreResult::NoFile:
    case TPropStorage::TRestoreResult::Restored:
        break;
    }

    const QRect rect = normalGeometry();
    // The frame writers change one part of this rectangle at a time, so it starts out as a
    // complete one.
    FRestoredGeometry = rect.isValid() ? rect : geometry();
    FRestoredWindowState = windowState();
    for (const TStoredProperty& property : FStoredProperties)
        property.Write(XMLPropStorage1->Value(QLatin1String(property.Name)));
    // The place first, then the state: a maximised window keeps the place to return to.
    setWindowState(Qt::WindowNoState);
    setGeometry(FRestoredGeometry);
    setWindowState(FRestoredWindowState);

    // Has to come last, because it reads the actions that the loop above has just set.
    XMLPropStorage1RestoreProperties();
}

// Hands the values to the storage object only; Save is not called here.
void TfrmMain::CollectStoredProperties() {
    for (const TStoredProperty& property : FStoredProperties)
        XMLPropStorage1->SetValue(QLatin1String(property.Name), property.Read());
}

void TfrmMain::XMLPropStorage1RestoreProperties() {
    if (TLandTextureManager* textures = TextureManager())
        textures->UseAnims = mnuShowAnimations->isChecked();
    // The button has no row in the table and takes its state from the restored action.
    tbTerrain->setChecked(acTerrain->isChecked());
    // Its change handling applies the level, as a move of the track bar does.
    if (FToolWindows.frmLightlevel)
        FToolWindows.frmLightlevel->tbLightlevel->setValue(acLightlevel->data().toInt());
    // Restoring the menu item with setChecked emitted no triggered signal, so the click handler is
    // called by hand, without a sender.
    mnuAutoHideRandomListClick(nullptr);
}
