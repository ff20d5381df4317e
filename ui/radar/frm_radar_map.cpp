/*
 * Shows the radar image and keeps it in step with the server. Construction registers the packet
 * handler and asks for a checksum; the reply either lets the cached colours be loaded or starts a
 * download of the whole map behind a modal wait, while single-block packets change one colour at a
 * time. Changes to the image lead to RepaintRadar, which also updates the boxes that other windows
 * have added to the dependency list.
 */
#include "ui/radar/frm_radar_map.h"

#include "net/client_packets.h"
#include "net/packet_handler_registration.h"
#include "net/radar_packet.h"
#include "platform/without_throwing.h"
#include "ui/common/named.h"
#include "ui/common/owner_window.h"
#include "ui/common/paint_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The pixel under the pointer.
QPoint pixelOf(const QMouseEvent& AEvent) {
    return AEvent.position().toPoint();
}

} // namespace

// The block count is multiplied as size_t because two uint16_t values would be promoted to int,
// and 65535 * 65535 does not fit a 32-bit int.
TfrmRadarMap::TfrmRadarMap(const TfrmRadarMapContext& AContext)
    : QWidget(nullptr), FContext(AContext), FOwner(AContext.Owner),
      FCache(AContext.ConfigDir + QLatin1String(kCacheFileName), size_t(AContext.Width) * AContext.Height) {
    setObjectName(QStringLiteral("frmRadarMap"));
    setWindowTitle(QStringLiteral("Миникарта (1:8)"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sbMain = named(new QScrollArea(this), "sbMain");
    sbMain->setFrameShape(QFrame::NoFrame);
    sbMain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pbRadar = named(new TPaintBox(sbMain), "pbRadar");
    sbMain->setWidget(pbRadar);
    layout->addWidget(sbMain, 1);
    pnlBottom = named(new QFrame(this), "pnlBottom");
    auto* bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(4, 2, 4, 2);
    lblPosition = named(new QLabel(pnlBottom), "lblPosition");
    bottom->addWidget(lblPosition);
    // Fixed here because FormCreate adds this panel's height to the window's size before any
    // layout has run.
    pnlBottom->setFixedHeight(pnlBottom->sizeHint().height());
    layout->addWidget(pnlBottom);

    pbRadar->OnPaint = [this](QPainter& APainter) { pbRadarPaint(APainter); };
    pbRadar->OnMouseDown = [this](QMouseEvent& AEvent) { pbRadarMouseDown(AEvent); };
    pbRadar->OnMouseMove = [this](QMouseEvent& AEvent) { pbRadarMouseMove(AEvent); };
    pbRadar->OnMouseLeave = [this] { pbRadarMouseLeave(); };

    FormCreate();
}

void TfrmRadarMap::FormCreate() {
    FRadar = std::make_unique<TRadarMap>(FContext.Width, FContext.Height);
    pbRadar->setFixedSize(FRadar->Image().size());

    // Room for the image and both scroll bars, so that at full size none shows; never larger.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize full(FRadar->Width() + scrollBar, FRadar->Height() + scrollBar + pnlBottom->height());
    resize(full);
    setMaximumSize(full);

    // Comes after FRadar is made, which the handler uses, and before the request is sent, so that
    // the reply finds a receiver.
    FRadarPacketHandler = std::make_unique<TPacketHandlerRegistration>(
        TRadarPacket::kID, 0, [this](TEnhancedMemoryStream& ABuffer) { OnRadarHandlingPacket(ABuffer); });
    Send(std::make_unique<TRequestRadarChecksumPacket>());
}

TfrmRadarMap::~TfrmRadarMap() {
    WithoutThrowing("writing the radar map cache", [this] { FormDestroy(); });
}

void TfrmRadarMap::FormDestroy() {
    FRadarPacketHandler.reset();
    // What the image holds now, also when the whole map never arrived.
    FCache.Write(FRadar->Colors());
}

void TfrmRadarMap::setVisible(bool AVisible) {
    // Placed before the base call, so the window appears in its position at once. Later shows
    // leave it where the user moved it.
    if (AVisible && !FPlaced) {
        FPlaced = true;
        CentreOnOwner(*this, FOwner);
    }
    QWidget::setVisible(AVisible);
}

void TfrmRadarMap::OnRadarHandlingPacket(TEnhancedMemoryStream& ABuffer) {
    const TRadarPacket packet = TRadarPacket::Read(ABuffer, FRadar->BlockCount());
    switch (packet.Kind) {
    case TRadarPacket::TKind::Checksum:
        // A match ends the exchange here: the colours come from the cache and no map is requested.
        if (const auto cached = FCache.ReadMatching(packet.Checksum)) {
            LoadRadarColors(*cached);
            return;
        }
        if (FContext.StatusWindow.SetStatusText)
            FContext.StatusWindow.SetStatusText(QStringLiteral("Обновление миникарты"));
        if (FContext.StatusWindow.ShowStatusWindow)
            FContext.StatusWindow.ShowStatusWindow();
        if (FContext.StatusWindow.BeginModalWait)
            FContext.StatusWindow.BeginModalWait();
        // Marks the wait as this window's own. EndDownloadWait checks it, so a whole map that
        // arrives without a request still updates the image but leaves the status window alone.
        FWaitingForMap = true;
        Send(std::make_unique<TRequestRadarMapPacket>());
        return;
    case TRadarPacket::TKind::WholeMap:
        LoadRadarColors(packet.Colors);
        EndDownloadWait();
        return;
    case TRadarPacket::TKind::OneBlock:
        if (FRadar->SetColor(packet.X, packet.Y, packet.Color))
            RepaintRadar();
        return;
    case TRadarPacket::TKind::Other:
        return;
    }
}

void TfrmRadarMap::EndDownloadWait() {
    // Only a wait of our own; during a server pause the status window stays for the pause, and
    // the resume hides it.
    if (!FWaitingForMap)
        return;
    // Cleared before the calls below, so that if one of them leads back here, the second pass
    // returns at the check above.
    FWaitingForMap = false;
    if (!FContext.ServerPaused || !FContext.ServerPaused()) {
        if (FContext.StatusWindow.EndModalWait)
            FContext.StatusWindow.EndModalWait();
        if (FContext.StatusWindow.HideStatusWindow)
            FContext.StatusWindow.HideStatusWindow();
    }
    // Runs during a server pause too, when the status window has been left as it was.
    if (FContext.ModalWaitEnded)
        FContext.ModalWaitEnded();
}

void TfrmRadarMap::LoadRadarColors(const std::vector<uint16_t>& AColors) {
    FRadar->LoadColors(AColors);
    RepaintRadar();
}

void TfrmRadarMap::RepaintRadar() {
    pbRadar->update();
    // An entry turns null when its widget is freed, so a window that did not remove its box is
    // skipped.
    for (const QPointer<QWidget>& dependency : FRadarDependencies)
        if (dependency)
            dependency->update();
}

void TfrmRadarMap::pbRadarPaint(QPainter& APainter) {
    APainter.drawImage(0, 0, FRadar->Image());
    if (!FContext.ViewPosition)
        return;
    // Cells become pixels by dividing by 8: a view at (800, 400) is pixel (100, 50), and the
    // marker covers 97 to 102 across and 47 to 52 down.
    const QPoint view = FContext.ViewPosition();
    // 6 by 6 pixels from (x - 3, y - 3): a 1-pixel outline is drawn one pixel inside the right and
    // bottom edges of its rectangle.
    const QRect marker(view.x() / 8 - kMarkerSize / 2, view.y() / 8 - kMarkerSize / 2, kMarkerSize,
                       kMarkerSize);
    APainter.fillRect(marker, Qt::red);
    APainter.setPen(QPen(Qt::black, 0));
    APainter.setBrush(Qt::NoBrush);
    APainter.drawRect(marker.adjusted(0, 0, -1, -1));
}

void TfrmRadarMap::pbRadarMouseDown(QMouseEvent& AEvent) {
    const QPoint pixel = pixelOf(AEvent);
    // Negative pixels are refused because the cast to uint16_t would wrap: -1 would become 65528.
    // Pixel 100 moves the view to cell 800, the first of its block.
    if (FContext.SetViewPosition && pixel.x() >= 0 && pixel.y() >= 0)
        FContext.SetViewPosition(uint16_t(8 * pixel.x()), uint16_t(8 * pixel.y()));
}

void TfrmRadarMap::pbRadarMouseMove(QMouseEvent& AEvent) {
    const QPoint pixel = pixelOf(AEvent);
    // Shows the first cell of the block under the pointer, the same value a press there would
    // send.
    lblPosition->setText(QStringLiteral("X: %1, Y: %2").arg(8 * pixel.x()).arg(8 * pixel.y()));
}

void TfrmRadarMap::pbRadarMouseLeave() {
    lblPosition->clear();
}

void TfrmRadarMap::Send(std::unique_ptr<TPacket> APacket) {
    // With no Send set, the packet is freed when this method returns, since APacket owns it.
    if (FContext.Send)
        FContext.Send(std::move(APacket));
}
