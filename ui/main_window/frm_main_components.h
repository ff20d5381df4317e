#pragma once

class QAction;
class QActionGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QMenu;
class QMenuBar;
class QObject;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QWidget;
class TGameWindowView;
class THintedToolButton;

// The components of the main window, each named as its object name: menus, actions, the tool
// bar, the left pages, the map area with the chat, the bottom bar and the timers, laid out with
// their texts, shortcuts and defaults. The window's behaviour is TfrmMain's.
class TfrmMainComponents {
public:
    QMenuBar* MainMenu1;
    QMenu* mnuVellmar;
    QAction* mnuReloadGroups;
    QAction* mnuDisconnect;
    QAction* mnuExit;
    QMenu* mnuAdministration;
    QAction* mnuFlush;
    QAction* mnuShutdown;
    QAction* mnuAccountControl;
    QAction* mnuRegionControl;
    QAction* mnuLargeScaleCommands;
    QMenu* mnuSettings;
    QAction* mnuAutoHideGroupList;
    QAction* mnuAutoHideRandomList;
    QAction* mnuCompactHueSettings;
    QAction* mnuShowAnimations;
    QAction* mnuSecurityQuestion;
    QAction* mnuWhiteBackground;
    QMenu* mnuHelp;
    QAction* mnuAbout;
    QMenu* pmFlatViewSettings;
    QAction* mnuFlatShowHeight;
    QMenu* pmViewTerrainSettings;
    QAction* mnuShowGrid;
    QMenu* pmLightSettings;
    QAction* mnuShowLightSource;
    QMenu* pmClients;
    QAction* mnuGoToClient;
    // The map view's right-click menu: the six tools as radio items, then two option windows;
    // each item runs its action.
    QMenu* pmTools;
    QAction* mnuSelect;
    QAction* mnuDraw;
    QAction* mnuMove;
    QAction* mnuElevate;
    QAction* mnuDelete;
    QAction* mnuSetHue;
    QAction* mnuBoundaries;
    QAction* mnuVirtualLayer;

    QObject* ActionList1;
    QActionGroup* FToolGroup;
    QAction* acSelect;
    QAction* acDraw;
    QAction* acMove;
    QAction* acElevate;
    QAction* acDelete;
    QAction* acHue;
    QAction* acBoundaries;
    QAction* acVirtualLayer;
    QAction* acFilter;
    QAction* acUndo;
    QAction* acTerrain;
    QAction* acFlat;
    QAction* acNoDraw;
    QAction* acLightlevel;
    QAction* acWalkable;

    QToolBar* tbMain;
    QToolButton* tbDisconnect;
    QToolButton* tbSelect;
    QToolButton* tbDrawTile;
    QToolButton* tbMoveTile;
    QToolButton* tbElevateTile;
    QToolButton* tbDeleteTile;
    QToolButton* tbSetHue;
    THintedToolButton* tbUndo;
    QToolButton* tbBoundaries;
    QToolButton* tbVirtualLayer;
    QToolButton* tbFilter;
    QToolButton* tbTerrain;
    QToolButton* tbStatics;
    QToolButton* tbNoDraw;
    QToolButton* tbWalkable;
    QToolButton* tbLightlevel;
    QToolButton* tbFlat;
    QToolButton* tbRadarMap;

    QFrame* pnlBottom;
    QLabel* lblX;
    QSpinBox* edX;
    QLabel* lblY;
    QSpinBox* edY;
    QPushButton* btnGoTo;
    QLabel* lblTileInfo;
    QLabel* lblTipC;
    QLabel* lblTip;

    QTabWidget* pcLeft;
    QWidget* tsTiles;
    QCheckBox* cbTerrain;
    QCheckBox* cbStatics;
    QFrame* spGroupList;
    QFrame* spTileList;
    QWidget* tsClients;
    QListWidget* lbClients;
    QWidget* tsLocations;

    QFrame* pnlChatHeader;
    QLabel* lblChatHeaderCaption;
    QFrame* spChat;
    QFrame* pnlChat;
    QTreeWidget* vstChat;
    QLineEdit* edChat;

    TGameWindowView* oglGameWindow;
    QTimer* tmMovement;
    QTimer* tmGrabTileInfo;

protected:
    // Makes every component with AForm as its owner and lays them out in it.
    void CreateComponents(QMainWindow* AForm);

private:
    void CreateActions();
    void CreateMenus(QMainWindow* AForm);
    void CreateToolsMenu(QMainWindow* AForm);
    void CreateToolBar(QMainWindow* AForm);
    void CreateLeftPages(QMainWindow* AForm);
    void CreateMapArea(QWidget* AParent);
    void CreateBottomBar(QMainWindow* AForm);
};
