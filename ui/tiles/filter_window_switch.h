#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QWidget;
class TfrmFilter;

// What the filter window's switch watches: the main window's filter action and button, the tile
// list, and the window that takes the focus back.
struct TFilterWindowSwitchContext {
    QAction* acFilter = nullptr;
    QWidget* tbFilter = nullptr;
    QWidget* vdtTiles = nullptr;
    QWidget* MainWindow = nullptr;
    std::function<void()> MarkFilterStale;
};

// The main window's side of the filter window: its action shows and hides it; while the action is
// on, the window hides when the mouse enters the map view and shows again when the mouse moves over
// the filter button or the tile list takes the focus.
class TFilterWindowSwitch : public QObject {
    Q_OBJECT

public:
    explicit TFilterWindowSwitch(TFilterWindowSwitchContext AContext, QObject* AParent = nullptr);

    // The filter window of the login, made after the main window; none until then.
    void SetFilterWindow(TfrmFilter* AWindow);
    TfrmFilter* FilterWindow() const { return frmFilter; }

    void acFilterExecute();
    void tbFilterMouseMove();
    void vdtTilesEnter();
    // The mouse entered the map view.
    void MapViewMouseEnter();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    TFilterWindowSwitchContext FContext;
    QPointer<TfrmFilter> frmFilter;
};
