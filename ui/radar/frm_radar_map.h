#pragma once

#include "net/packet.h"
#include "world/radar_map.h"
#include "world/radar_map_cache.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QMouseEvent;
class QPainter;
class QScrollArea;
class TEnhancedMemoryStream;
class TPacketHandlerRegistration;
class TPaintBox;

// The status window's calls that the radar download uses (the connection module's front end).
struct TStatusWindowCalls {
    std::function<void(const QString& AText)> SetStatusText;
    std::function<void()> ShowStatusWindow;
    std::function<void()> HideStatusWindow;
    std::function<void()> BeginModalWait;
    std::function<void()> EndModalWait;
};

// What the radar window works with, handed in by whoever creates it. Unset calls are skipped.
struct TfrmRadarMapContext {
    // The map's size in blocks.
    uint16_t Width = 0;
    uint16_t Height = 0;
    // The folder of RadarMap.cache, with a trailing separator (the main window's ConfigDir()).
    QString ConfigDir;
    // The window is centred on it when first shown; it is not the Qt parent, so that the radar has
    // a task bar button of its own.
    QWidget* Owner = nullptr;
    // The main window's view centre in cells, and the one way to move it.
    std::function<QPoint()> ViewPosition;
    std::function<void(uint16_t AX, uint16_t AY)> SetViewPosition;
    // Takes over a packet for the server (TdmNetwork::Send).
    std::function<void(std::unique_ptr<TPacket>)> Send;
    TStatusWindowCalls StatusWindow;
    // The server has paused (the status window then shows its text until it resumes).
    std::function<bool()> ServerPaused;
    // The status window's waiting mode has ended (TdmNetwork::ModalWaitEnded).
    std::function<void()> ModalWaitEnded;
};

// "Миникарта (1:8)": the whole map at one pixel per block, with a marker at the main view's
// position; the pointer shows its cell, a press moves the view there. The server's radar packets
// ($0D) keep the image; the colours are cached in RadarMap.cache, downloaded only when the cache
// does not match the server's checksum, and written back when the window is freed. Closing only
// hides it.
class TfrmRadarMap : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kCacheFileName = "RadarMap.cache";
    static constexpr int kMarkerSize = 6;

    // Registers the $0D receiver and asks the server for its checksum.
    explicit TfrmRadarMap(const TfrmRadarMapContext& AContext);
    // Removes the receiver, then writes the cache; a failed write is logged, never thrown.
    ~TfrmRadarMap() override;

    void OnRadarHandlingPacket(TEnhancedMemoryStream& ABuffer);
    void LoadRadarColors(const std::vector<uint16_t>& AColors);
    // Repaints pbRadar and every dependency.
    void RepaintRadar();

    // The image, and the paint boxes of other windows that draw it and repaint with it (the area
    // editor adds and removes its own).
    const QImage& Radar() const { return FRadar->Image(); }
    std::vector<QPointer<QWidget>>& RadarDependencies() { return FRadarDependencies; }
    // A download that this window asked for has not arrived yet.
    bool WaitingForMap() const { return FWaitingForMap; }

    QScrollArea* sbMain;
    TPaintBox* pbRadar;
    QFrame* pnlBottom;
    QLabel* lblPosition;

protected:
    // The first show places the window in the middle of its owner.
    void setVisible(bool AVisible) override;

private:
    void FormCreate();
    void FormDestroy();
    void pbRadarPaint(QPainter& APainter);
    void pbRadarMouseDown(QMouseEvent& AEvent);
    void pbRadarMouseMove(QMouseEvent& AEvent);
    void pbRadarMouseLeave();
    void Send(std::unique_ptr<TPacket> APacket);
    void EndDownloadWait();

    TfrmRadarMapContext FContext;
    QPointer<QWidget> FOwner;
    std::unique_ptr<TRadarMap> FRadar;
    TRadarMapCache FCache;
    std::vector<QPointer<QWidget>> FRadarDependencies;
    bool FWaitingForMap = false;
    bool FPlaced = false;
    // Last, so that it goes first: no packet reaches a window that is half freed.
    std::unique_ptr<TPacketHandlerRegistration> FRadarPacketHandler;
};
