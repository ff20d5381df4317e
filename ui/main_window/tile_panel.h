#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class QImage;
class TBitSet;
class TfrmMainComponents;
class TGameResourceManager;
class TRandomList;
class TTileBrowser;
class TTilePage;

// What the tile page needs of the main window besides its components.
struct TTilePanelContext {
    // Without game data the lists stay empty.
    TGameResourceManager* GameResources = nullptr;
    int32_t MaxStaticID = 0;
    // By list id: a clear bit hides the tile. By static number: a set bit marks a light source.
    // Both outlive the panel.
    const TBitSet* VisibleTiles = nullptr;
    const TBitSet* LightSourceTiles = nullptr;
    std::function<const QImage*()> LightSourceMarker;
    // Whether the draw tool draws from the random list; false without the draw options.
    std::function<bool()> RandomChecked;
};

// The tile page of the main window's left panel: the tile browser above, the random list below
// and the layout of both (TTilePage), made from the page's components and wired to its menus.
class TTilePanel : public QObject {
    Q_OBJECT

public:
    TTilePanel(TfrmMainComponents& AComponents, const TTilePanelContext& AContext);
    ~TTilePanel() override;

    TTileBrowser& Browser() const { return *FBrowser; }
    TRandomList& RandomList() const { return *FRandomList; }
    TTilePage& Page() const { return *FPage; }

private:
    // In this order: the random list's rows paint with the browser's previews, and the page lays
    // out both.
    std::unique_ptr<TTileBrowser> FBrowser;
    std::unique_ptr<TRandomList> FRandomList;
    std::unique_ptr<TTilePage> FPage;
};
