/*
 * Builds the widgets, menus, actions and timers of the main window and stores them in the class's
 * public pointers. CreateComponents is the entry point and runs the builders in a fixed order:
 * actions first, then the menus, then the tool bar and left pages that reuse both. One set of
 * actions holds the tool state, and the tool bar buttons and right-click menu entries are tied to
 * it, so a change made in one place shows in the others. Objects belong to their Qt parents, so
 * nothing is deleted by hand and the pointers are valid only as long as the window is.
 */
#include "ui/main_window/frm_main_components.h"

#include "ui/common/named.h"
#include "ui/main_window/hinted_tool_button.h"
#include "ui/map_view/game_window_view.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The smallest size the user can shrink the window to; the default 768 by 661 below has to stay at
// or above it.
constexpr int kMinimumWidth = 750;
constexpr int kMinimumHeight = 500;
constexpr int kDefaultLeft = 321;
constexpr int kDefaultTop = 185;
constexpr int kDefaultWidth = 768;
constexpr int kDefaultHeight = 661;
// Both the fixed width of the tab control and the length of the splitter bars on its tile page, so
// the bars span the page.
constexpr int kLeftPagesWidth = 250;
constexpr int kSplitterHeight = 5;
// Starting tops of the two splitter bars on the tile page. With bars 5 pixels high, the first
// covers 242 to 246 and the second starts at 373, which leaves 126 pixels between them.
constexpr int kGroupSplitterTop = 242;
constexpr int kTileSplitterTop = 373;
// Timer intervals are in milliseconds, so this one ticks twice a second while it runs.
constexpr int kMovementInterval = 500;
// The handler stops this timer on its first timeout, so the interval works as a quarter-second
// delay before the grab menu, not as a repeat rate.
constexpr int kGrabTileInfoInterval = 250;

// Makes an action owned by AParent but adds it to no menu or widget; the caller must do that. A
// shortcut responds only once the action belongs to a widget, which for the ac* actions happens
// when a tool bar button takes them as its default action.
QAction* makeAction(QObject* AParent, const char* AName, const QString& ACaption, const QString& AHint = {},
                    const QKeySequence& AShortcut = {}) {
    auto* action = new QAction(ACaption, AParent);
    action->setObjectName(QLatin1String(AName));
    // Without a hint the tool tip is left unset, and Qt then derives it from the caption.
    if (!AHint.isEmpty()) {
        action->setToolTip(AHint);
        action->setStatusTip(AHint);
    }
    if (!AShortcut.isEmpty())
        action->setShortcut(AShortcut);
    return action;
}

// Returns the same action so that calls can be nested around makeAction. Checkable is set first
// because a check state has effect only on a checkable action.
QAction* makeCheckable(QAction* AAction, bool AChecked) {
    AAction->setCheckable(true);
    AAction->setChecked(AChecked);
    return AAction;
}

// The title matters only for menus placed in the menu bar; popup and drop-down menus leave it
// empty.
QMenu* makeMenu(QWidget* AParent, const char* AName, const QString& ATitle = {}) {
    auto* menu = new QMenu(ATitle, AParent);
    menu->setObjectName(QLatin1String(AName));
    return menu;
}

} // namespace

// The order of the calls is a precondition, not a matter of taste: the component pointers have no
// initial values, so a builder that runs too early would read an unset one. CreateToolsMenu needs
// the ac* actions, CreateToolBar needs those and the drop-down menus from CreateMenus, and
// CreateLeftPages needs mnuGoToClient.
void TfrmMainComponents::CreateComponents(QMainWindow* AForm) {
    AForm->setObjectName(QStringLiteral("frmMain"));
    AForm->setMinimumSize(kMinimumWidth, kMinimumHeight);
    // With the window maximized, this geometry is what it returns to when restored.
    AForm->setGeometry(kDefaultLeft, kDefaultTop, kDefaultWidth, kDefaultHeight);
    AForm->setWindowState(Qt::WindowMaximized);

    // A plain QObject that only owns the actions and their group. It is not a widget, so it does
    // not make their shortcuts work.
    ActionList1 = new QObject(AForm);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    CreateActions();
    CreateMenus(AForm);
    CreateToolsMenu(AForm);
    CreateToolBar(AForm);

    auto* central = new QWidget(AForm);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    // The middle row takes all spare height and the bottom bar keeps its own. Adding the row to
    // outer before filling it lets it hand its widgets over to central, whatever parent they were
    // made with.
    outer->addLayout(middle, 1);

    CreateLeftPages(AForm);
    middle->addWidget(pcLeft);
    auto* mapArea = new QWidget(central);
    mapArea->setObjectName(QStringLiteral("pnlMapArea"));
    CreateMapArea(mapArea);
    // The stretch of 1 gives the map area the width left over by the fixed-width left pages.
    middle->addWidget(mapArea, 1);

    CreateBottomBar(AForm);
    outer->addWidget(pnlBottom);
    AForm->setCentralWidget(central);

    // Both timers are only configured here, not started.
    tmMovement = named(new QTimer(AForm), "tmMovement");
    tmMovement->setInterval(kMovementInterval);
    tmGrabTileInfo = named(new QTimer(AForm), "tmGrabTileInfo");
    tmGrabTileInfo->setInterval(kGrabTileInfoInterval);
}

// Creates the ac* actions with their shortcuts and starting states. The six tools go into one
// exclusive group, so choosing one clears the previous one; the other actions stay outside it and
// do not affect the chosen tool.
void TfrmMainComponents::CreateActions() {
    QObject* list = ActionList1;
    FToolGroup = new QActionGroup(list);
    FToolGroup->setObjectName(QStringLiteral("ToolGroup1"));
    FToolGroup->setExclusive(true);
    // Turns an action into one of the exclusive tools. A new tool must pass through here, or it
    // could be checked alongside another.
    auto tool = [this](QAction* AAction) {
        AAction->setCheckable(true);
        FToolGroup->addAction(AAction);
        return AAction;
    };
    acSelect =
        tool(makeAction(list, "acSelect", QStringLiteral("Select"), QStringLiteral("Select"), Qt::Key_F1));
    // An exclusive group does not check a member by itself, so without this the window would open
    // with no active tool.
    acSelect->setChecked(true);
    acDraw = tool(
        makeAction(list, "acDraw", QStringLiteral("Draw tiles"), QStringLiteral("Draw tiles"), Qt::Key_F2));
    acMove = tool(
        makeAction(list, "acMove", QStringLiteral("Move tiles"), QStringLiteral("Move tiles"), Qt::Key_F3));
    acElevate = tool(makeAction(list, "acElevate", QStringLiteral("Elevate tiles"),
                                QStringLiteral("Elevate tiles"), Qt::Key_F4));
    acDelete = tool(makeAction(list, "acDelete", QStringLiteral("Delete tiles"),
                               QStringLiteral("Delete tiles"), Qt::Key_F5));
    acHue =
        tool(makeAction(list, "acHue", QStringLiteral("Hue tiles"), QStringLiteral("Hue tiles"), Qt::Key_F6));
    // This action and acVirtualLayer are not checkable: they only fire when triggered and hold no
    // on or off state.
    acBoundaries = makeAction(list, "acBoundaries", QStringLiteral("Boundaries"),
                              QStringLiteral("Boundaries"), Qt::Key_F7);
    acVirtualLayer = makeAction(list, "acVirtualLayer", QStringLiteral("Virtual Layer"),
                                QStringLiteral("Virtual Layer"), Qt::Key_F8);
    acFilter = makeCheckable(makeAction(list, "acFilter", QStringLiteral("Filter"), QStringLiteral("Filter")),
                             false);
    acUndo = makeAction(list, "acUndo", QStringLiteral("Undo"), QStringLiteral("Undo last set of changes"),
                        QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Starts disabled; the tool bar button that has this action as its default is disabled with
    // it.
    acUndo->setEnabled(false);
    acTerrain = makeCheckable(
        makeAction(list, "acTerrain", QStringLiteral("Show Terrain"), QStringLiteral("Отображать рельеф")),
        true);
    acFlat = makeCheckable(
        makeAction(list, "acFlat", QStringLiteral("Flat view"), QStringLiteral("Flat view")), false);
    acNoDraw = makeCheckable(
        makeAction(list, "acNoDraw", QStringLiteral("NoDraw"), QStringLiteral("Display \"No Draw\" tiles")),
        true);
    acLightlevel =
        makeAction(list, "acLightlevel", QStringLiteral("Lightlevel"), QStringLiteral("Set Lightlevel"));
    // Stores the integer 0 as the action's data, so a reader gets a number from the start instead
    // of an invalid variant.
    acLightlevel->setData(0);
    acWalkable = makeCheckable(makeAction(list, "acWalkable", QStringLiteral("Grid"),
                                          QStringLiteral("Highlight (un)walkable surfaces"),
                                          QKeySequence(Qt::CTRL | Qt::Key_W)),
                               false);
}

// Builds the right-click menu from separate entries that forward to the ac* actions, which lets
// the menu carry its own captions. The actions must already exist, and their current enabled and
// checked states are copied when each entry is made.
void TfrmMainComponents::CreateToolsMenu(QMainWindow* AForm) {
    pmTools = makeMenu(AForm, "pmTools");
    // The entries need a group of their own, since an action can belong to only one group and
    // FToolGroup holds the ac* actions.
    auto* radio = new QActionGroup(pmTools);
    radio->setExclusive(true);
    // An item runs its action; a tool item shows whether its tool is the active one.
    auto item = [this, radio](const char* AName, const QString& ACaption, QAction* AAction, bool ATool) {
        QAction* entry = makeAction(pmTools, AName, ACaption);
        pmTools->addAction(entry);
        // Triggering the action, not merely checking it, makes a menu click behave like a button
        // click. Choosing the tool that is already active triggers it again but leaves it checked,
        // because its group is exclusive.
        QObject::connect(entry, &QAction::triggered, AAction, [AAction] { AAction->trigger(); });
        // The signal connected next reports only later changes, so the present state has to be
        // copied once here.
        entry->setEnabled(AAction->isEnabled());
        QObject::connect(AAction, &QAction::enabledChanged, entry, &QAction::setEnabled);
        if (ATool) {
            makeCheckable(entry, AAction->isChecked());
            radio->addAction(entry);
            // Only switching on is handled, because the radio group unticks the previous entry.
            // For example, F2 checks acDraw, which ticks mnuDraw, and the group then clears
            // mnuSelect. setChecked does not emit triggered, so the entry does not trigger its
            // action back in a loop.
            QObject::connect(AAction, &QAction::toggled, entry, [entry](bool AOn) {
                if (AOn)
                    entry->setChecked(true);
            });
        }
        return entry;
    };
    mnuSelect = item("mnuSelect", QStringLiteral("Выбор тайлов"), acSelect, true);
    mnuDraw = item("mnuDraw", QStringLiteral("Рисование тайлов"), acDraw, true);
    mnuMove = item("mnuMove", QStringLiteral("Перемещение статики"), acMove, true);
    mnuElevate = item("mnuElevate", QStringLiteral("Изменение высоты"), acElevate, true);
    mnuDelete = item("mnuDelete", QStringLiteral("Удаление"), acDelete, true);
    mnuSetHue = item("mnuSetHue", QStringLiteral("Цвет статики"), acHue, true);
    pmTools->addSeparator();
    mnuBoundaries = item("mnuBoundaries", QStringLiteral("Границы видимости"), acBoundaries, false);
    mnuVirtualLayer = item("mnuVirtualLayer", QStringLiteral("Виртуальный слой"), acVirtualLayer, false);
}

// Builds the menu bar and then the popup menus that hang elsewhere. The actions are owned by their
// menu but appear in it only through addAction, and the order of those calls is the order on
// screen.
void TfrmMainComponents::CreateMenus(QMainWindow* AForm) {
    MainMenu1 = new QMenuBar(AForm);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    AForm->setMenuBar(MainMenu1);

    mnuVellmar = makeMenu(AForm, "mnuVellmar", QStringLiteral("&Vellmar"));
    mnuReloadGroups = makeAction(mnuVellmar, "mnuReloadGroups", QStringLiteral("Перезагрузить группы"));
    mnuDisconnect = makeAction(mnuVellmar, "mnuDisconnect", QStringLiteral("&Разъединиться"));
    mnuExit = makeAction(mnuVellmar, "mnuExit", QStringLiteral("&Выйти"));
    mnuVellmar->addAction(mnuReloadGroups);
    mnuVellmar->addSeparator();
    mnuVellmar->addAction(mnuDisconnect);
    mnuVellmar->addAction(mnuExit);

    mnuAdministration = makeMenu(AForm, "mnuAdministration", QStringLiteral("&Администирование"));
    mnuFlush = makeAction(mnuAdministration, "mnuFlush", QStringLiteral("&Сброс даных на ЖД"));
    mnuShutdown = makeAction(mnuAdministration, "mnuShutdown", QStringLiteral("&Выключить сервер"));
    mnuAccountControl =
        makeAction(mnuAdministration, "mnuAccountControl", QStringLiteral("&Управление Аккаунтами"));
    mnuRegionControl =
        makeAction(mnuAdministration, "mnuRegionControl", QStringLiteral("&Управление Регионами"));
    mnuLargeScaleCommands =
        makeAction(mnuAdministration, "mnuLargeScaleCommands", QStringLiteral("Глобальные операции"));
    mnuAdministration->addAction(mnuFlush);
    mnuAdministration->addAction(mnuShutdown);
    mnuAdministration->addSeparator();
    mnuAdministration->addAction(mnuAccountControl);
    mnuAdministration->addAction(mnuRegionControl);
    mnuAdministration->addAction(mnuLargeScaleCommands);

    mnuSettings = makeMenu(AForm, "mnuSettings", QStringLiteral("&Настройки"));
    mnuAutoHideGroupList = makeCheckable(
        makeAction(mnuSettings, "mnuAutoHideGroupList", QStringLiteral("Скрывать список груп")), true);
    // An integer 0 is attached here and to mnuAutoHideRandomList, separate from the check state,
    // so the two can change independently.
    mnuAutoHideGroupList->setData(0);
    mnuAutoHideRandomList = makeCheckable(
        makeAction(mnuSettings, "mnuAutoHideRandomList", QStringLiteral("Скрывать список случайных")), true);
    mnuAutoHideRandomList->setData(0);
    mnuCompactHueSettings = makeCheckable(
        makeAction(mnuSettings, "mnuCompactHueSettings", QStringLiteral("Компактное окно цвета")), true);
    mnuShowAnimations =
        makeCheckable(makeAction(mnuSettings, "mnuShowAnimations", QStringLiteral("&Анимация"),
                                 QStringLiteral("Toggles whether to animate tiles or not.")),
                      false);
    mnuSecurityQuestion =
        makeCheckable(makeAction(mnuSettings, "mnuSecurityQuestion", QStringLiteral("&Секретный вопрос"),
                                 QStringLiteral("Ask for permission before processing area commands.")),
                      true);
    mnuWhiteBackground =
        makeCheckable(makeAction(mnuSettings, "mnuWhiteBackground", QStringLiteral("&Белый фон")), false);
    mnuSettings->addAction(mnuAutoHideGroupList);
    mnuSettings->addAction(mnuAutoHideRandomList);
    mnuSettings->addAction(mnuCompactHueSettings);
    mnuSettings->addSeparator();
    mnuSettings->addAction(mnuShowAnimations);
    mnuSettings->addAction(mnuSecurityQuestion);
    mnuSettings->addAction(mnuWhiteBackground);

    mnuHelp = makeMenu(AForm, "mnuHelp", QStringLiteral("&?"));
    mnuAbout = makeAction(mnuHelp, "mnuAbout", QStringLiteral("&О программе"));
    mnuHelp->addAction(mnuAbout);

    // The order of this list is the left-to-right order in the menu bar.
    for (QMenu* menu : {mnuVellmar, mnuAdministration, mnuSettings, mnuHelp})
        MainMenu1->addMenu(menu);

    // This menu and the two after it are not in the menu bar; CreateToolBar attaches them to the
    // arrows of the flat view, terrain and light level buttons.
    pmFlatViewSettings = makeMenu(AForm, "pmFlatViewSettings");
    mnuFlatShowHeight = makeCheckable(
        makeAction(pmFlatViewSettings, "mnuFlatShowHeight", QStringLiteral("Выводить высоту")), false);
    pmFlatViewSettings->addAction(mnuFlatShowHeight);
    pmViewTerrainSettings = makeMenu(AForm, "pmViewTerrainSettings");
    mnuShowGrid =
        makeCheckable(makeAction(pmViewTerrainSettings, "mnuShowGrid", QStringLiteral("Рисовать сетку"),
                                 QStringLiteral("Отображать сетку рельефа")),
                      false);
    pmViewTerrainSettings->addAction(mnuShowGrid);
    pmLightSettings = makeMenu(AForm, "pmLightSettings");
    mnuShowLightSource = makeCheckable(
        makeAction(pmLightSettings, "mnuShowLightSource", QStringLiteral("Отображать источники света")),
        true);
    pmLightSettings->addAction(mnuShowLightSource);

    pmClients = makeMenu(AForm, "pmClients");
    // The same action is later added to the client list, so one handler serves both places.
    mnuGoToClient = makeAction(pmClients, "mnuGoToClient", QStringLiteral("Перейти"));
    pmClients->addAction(mnuGoToClient);
    // The default action only stands out visually in the menu; a double click on a client does not
    // run it by itself.
    pmClients->setDefaultAction(mnuGoToClient);
}

// Fills the tool bar from the ac* actions and attaches the drop-down menus. Buttons with an action
// take their check and enabled state from it, so that state should be changed on the action and
// not on the button.
void TfrmMainComponents::CreateToolBar(QMainWindow* AForm) {
    tbMain = new QToolBar(AForm);
    tbMain->setObjectName(QStringLiteral("tbMain"));
    tbMain->setMovable(false);
    tbMain->setFloatable(false);
    tbMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Keeps a right click on the bar from reaching the main window, whose standard menu would let
    // the user hide the tool bar.
    tbMain->setContextMenuPolicy(Qt::PreventContextMenu);
    AForm->addToolBar(Qt::TopToolBarArea, tbMain);

    // A button with an action shows the action's caption; one without shows its hint.
    auto button = [this](const char* AName, QAction* AAction, const QString& AHint) -> THintedToolButton* {
        // An empty hint falls back to the action's tool tip. tbTerrain is made this way and so
        // gets the hint of acTerrain; tbFlat passes its own text and keeps that.
        auto* b = new THintedToolButton(tbMain, AHint.isEmpty() && AAction ? AAction->toolTip() : AHint);
        b->setObjectName(QLatin1String(AName));
        if (AAction)
            b->setDefaultAction(AAction);
        else
            b->setText(AHint);
        // Has to come after setDefaultAction, which copies the action's tool tip to the button and
        // would overwrite a hint set earlier.
        if (!AHint.isEmpty())
            b->setToolTip(AHint);
        tbMain->addWidget(b);
        return b;
    };
    // In this popup mode the main part of the button still runs its action and only the arrow
    // opens the menu.
    auto dropDown = [](QToolButton* AButton, QMenu* AMenu) {
        AButton->setMenu(AMenu);
        AButton->setPopupMode(QToolButton::MenuButtonPopup);
        return AButton;
    };

    // Has no action behind it, so its click must be handled on the button itself; the same holds
    // for tbStatics and tbRadarMap.
    tbDisconnect = button("tbDisconnect", nullptr, QStringLiteral("Disconnect"));
    // A hidden button of a tool bar is hidden through the tool bar's action for it.
    for (QAction* action : tbMain->actions())
        if (tbMain->widgetForAction(action) == tbDisconnect)
            action->setVisible(false);
    tbMain->addSeparator();
    tbSelect = button("tbSelect", acSelect, QStringLiteral("Выбор тайлов"));
    tbDrawTile = button("tbDrawTile", acDraw, QStringLiteral("Рисование тайлов"));
    tbMoveTile = button("tbMoveTile", acMove, QStringLiteral("Перемещение статики"));
    tbElevateTile = button("tbElevateTile", acElevate, QStringLiteral("Изменение высоты рельефа и статики"));
    tbDeleteTile = button("tbDeleteTile", acDelete, QStringLiteral("Удаление тайлов"));
    tbSetHue = button("tbSetHue", acHue, QStringLiteral("Цвет статики"));
    tbMain->addSeparator();
    // The hint carries a count in its text, which starts at 0.
    tbUndo = button("tbUndo", acUndo, QStringLiteral("Отменить последнее действие (0)."));
    tbMain->addSeparator();
    tbBoundaries = button("tbBoundaries", acBoundaries, QStringLiteral("Границы видимости"));
    tbVirtualLayer = button("tbVirtualLayer", acVirtualLayer, QStringLiteral("Виртуальный слой"));
    tbFilter = button("tbFilter", acFilter, QStringLiteral("Фильтрация статики"));
    tbMain->addSeparator();
    tbTerrain = dropDown(button("tbTerrain", acTerrain, QString()), pmViewTerrainSettings);
    tbStatics = button("tbStatics", nullptr, QStringLiteral("Отображать статику"));
    // With no action to supply it, the button holds the check state itself, and it starts on.
    tbStatics->setCheckable(true);
    tbStatics->setChecked(true);
    tbNoDraw = button("tbNoDraw", acNoDraw, QStringLiteral("Отображать \"No Draw\" тайлы"));
    tbWalkable =
        button("tbWalkable", acWalkable, QStringLiteral("Подсвечивание (не)проходимых поверхностей"));
    tbLightlevel =
        dropDown(button("tbLightlevel", acLightlevel, QStringLiteral("Установка уровня освещенности")),
                 pmLightSettings);
    tbFlat = dropDown(button("tbFlat", acFlat, QStringLiteral("Плоский вид")), pmFlatViewSettings);
    tbMain->addSeparator();
    tbRadarMap = button("tbRadarMap", nullptr, QStringLiteral("Открыть миникарту"));
}

// Builds the tab control with its tile, client and location pages. It reads mnuGoToClient, so
// CreateMenus must have run before.
void TfrmMainComponents::CreateLeftPages(QMainWindow* AForm) {
    pcLeft = named(new QTabWidget(AForm), "pcLeft");
    pcLeft->setFixedWidth(kLeftPagesWidth);

    // The tile page places its lists by hand: the splitters' tops are stored settings, and the
    // page's own layout keeps them within limits.
    tsTiles = named(new QWidget(pcLeft), "tsTiles");
    cbTerrain = named(new QCheckBox(QStringLiteral("Рельеф"), tsTiles), "cbTerrain");
    cbTerrain->move(8, 4);
    cbStatics = named(new QCheckBox(QStringLiteral("Сатика"), tsTiles), "cbStatics");
    // The second box starts half a page to the right of the first: 8 + 250 / 2 = 133.
    cbStatics->move(8 + kLeftPagesWidth / 2, 4);
    // Makes a thin bar across the page at the given top. It only looks like a splitter, through
    // its frame and cursor; dragging needs mouse handling of its own.
    auto splitter = [this](const char* AName, int ATop) {
        auto* frame = named(new QFrame(tsTiles), AName);
        frame->setFrameShape(QFrame::HLine);
        frame->setCursor(Qt::SplitVCursor);
        frame->setGeometry(0, ATop, kLeftPagesWidth, kSplitterHeight);
        return frame;
    };
    spGroupList = splitter("spGroupList", kGroupSplitterTop);
    spTileList = splitter("spTileList", kTileSplitterTop);
    pcLeft->addTab(tsTiles, QStringLiteral("Тайлы"));

    tsClients = named(new QWidget(pcLeft), "tsClients");
    auto* clientsLayout = new QVBoxLayout(tsClients);
    clientsLayout->setContentsMargins(0, 0, 0, 0);
    lbClients = named(new QListWidget(tsClients), "lbClients");
    // Items are kept sorted by their text, so a row number does not follow the order of insertion
    // and can shift when a client is added.
    lbClients->setSortingEnabled(true);
    // With this policy Qt builds the context menu from the list's own actions, which is why
    // mnuGoToClient is added to the widget itself.
    lbClients->setContextMenuPolicy(Qt::ActionsContextMenu);
    lbClients->addAction(mnuGoToClient);
    clientsLayout->addWidget(lbClients);
    pcLeft->addTab(tsClients, QStringLiteral("Клиенты"));

    tsLocations = named(new QWidget(pcLeft), "tsLocations");
    pcLeft->addTab(tsLocations, QStringLiteral("Локации"));
    pcLeft->setCurrentIndex(0);
}

// Stacks the map view, chat header, splitter bar and chat panel from top to bottom in AParent.
// Only the view and the header are visible at first.
void TfrmMainComponents::CreateMapArea(QWidget* AParent) {
    auto* layout = new QVBoxLayout(AParent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    oglGameWindow = named(new TGameWindowView(AParent), "oglGameWindow");
    // The view is the only item with a stretch factor, so it takes the height that the hidden chat
    // parts do not use.
    layout->addWidget(oglGameWindow, 1);

    pnlChatHeader = named(new QFrame(AParent), "pnlChatHeader");
    pnlChatHeader->setFrameShape(QFrame::StyledPanel);
    auto* headerLayout = new QHBoxLayout(pnlChatHeader);
    headerLayout->setContentsMargins(4, 2, 4, 2);
    lblChatHeaderCaption =
        named(new QLabel(QStringLiteral("Чат и Сообщения"), pnlChatHeader), "lblChatHeaderCaption");
    // A label has no click signal; the hand cursor only suggests that it can be clicked.
    lblChatHeaderCaption->setCursor(Qt::PointingHandCursor);
    headerLayout->addWidget(lblChatHeaderCaption);
    headerLayout->addStretch(1);
    layout->addWidget(pnlChatHeader);

    spChat = named(new QFrame(AParent), "spChat");
    spChat->setFrameShape(QFrame::HLine);
    spChat->setCursor(Qt::SplitVCursor);
    spChat->setFixedHeight(kSplitterHeight);
    // Hidden widgets take no space in the layout. The bar and pnlChat both start hidden and belong
    // together: showing just one would leave a bar with nothing below it, or a chat without its
    // bar.
    spChat->hide();
    layout->addWidget(spChat);

    pnlChat = named(new QFrame(AParent), "pnlChat");
    auto* chatLayout = new QVBoxLayout(pnlChat);
    chatLayout->setContentsMargins(0, 0, 0, 0);
    chatLayout->setSpacing(0);
    vstChat = named(new QTreeWidget(pnlChat), "vstChat");
    // Messages are plain rows without children, so the space for expand arrows is dropped.
    vstChat->setRootIsDecorated(false);
    vstChat->setHeaderLabels(
        {QStringLiteral("Время"), QStringLiteral("Отправил"), QStringLiteral("Сообщение")});
    vstChat->header()->setStretchLastSection(true);
    edChat = named(new QLineEdit(pnlChat), "edChat");
    chatLayout->addWidget(vstChat, 1);
    chatLayout->addWidget(edChat);
    pnlChat->hide();
    layout->addWidget(pnlChat);
}

// Builds the row with the coordinate boxes, the tile information and the tip. CreateComponents
// puts the panel into the window's layout afterwards, which also moves it under the central
// widget.
void TfrmMainComponents::CreateBottomBar(QMainWindow* AForm) {
    pnlBottom = named(new QFrame(AForm), "pnlBottom");
    auto* layout = new QHBoxLayout(pnlBottom);
    layout->setContentsMargins(4, 2, 4, 2);
    lblX = named(new QLabel(QStringLiteral("X:"), pnlBottom), "lblX");
    edX = named(new QSpinBox(pnlBottom), "edX");
    lblY = named(new QLabel(QStringLiteral("Y:"), pnlBottom), "lblY");
    edY = named(new QSpinBox(pnlBottom), "edY");
    // Until a real range is set, both boxes accept only 0. A spin box clamps its value to the
    // range, so setting 100 now would store 0; the maximum must be raised before a position is
    // written.
    for (QSpinBox* edit : {edX, edY})
        edit->setRange(0, 0);
    btnGoTo = named(new QPushButton(QStringLiteral("Идти"), pnlBottom), "btnGoTo");
    lblTileInfo = named(new QLabel(pnlBottom), "lblTileInfo");
    lblTipC = named(new QLabel(QStringLiteral("Подсказка: "), pnlBottom), "lblTipC");
    // Starts from the label's own font so that only the weight changes and the family and size
    // stay.
    QFont bold = lblTipC->font();
    bold.setBold(true);
    lblTipC->setFont(bold);
    lblTip =
        named(new QLabel(QStringLiteral("Нажатие правой кнопки мышки покажет меню со всеми инструментами."),
                         pnlBottom),
              "lblTip");
    // The element type is spelled out because the list mixes labels, spin boxes and a button, from
    // which no common type would be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{lblX, edX, lblY, edY, btnGoTo, lblTileInfo})
        layout->addWidget(widget);
    // The stretch takes the spare width, keeping the coordinates at the left and the tip at the
    // right edge.
    layout->addStretch(1);
    layout->addWidget(lblTipC);
    layout->addWidget(lblTip);
}
