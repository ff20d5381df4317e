// The mouse wheel over the main window's map view without a display: with Ctrl and the virtual
// layer shown it moves the layer, otherwise it changes the hover item's altitude; a delta below
// one notch does nothing at all.
#include "ui/main_window/frm_main.h"

#include "net/packet.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "ui/tools/frm_virtual_layer.h"
#include "world/landscape_fixture.h"

#include "support/offline_main_context.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

// Block (1, 1) with tile 3 at Z 10; the hover item is cell (10, 10).
struct WheelWindow {
    // The block is received before the window exists, so that GetMapCell(10, 10) at the end finds
    // a cell to hover over.
    WheelWindow() {
        harness.receiveBlocks(blockRecord(1, 1, flatCells(10)));
        TfrmMainContext context = OfflineMainContext(harness.landscape.get(), dirs.path());
        // The edit packets; the window sends its position too.
        context.Send = [this](std::unique_ptr<TPacket> APacket) {
            // The first byte is the packet's ID. Only 0x06 to 0x0B are kept, as hex text, so a
            // position packet cannot disturb the comparison with the expected edits.
            TEnhancedMemoryStream& stream = APacket->Stream();
            if (stream.Memory()[0] >= 0x06 && stream.Memory()[0] <= 0x0B)
                sent.push_back(QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize())
                                   .toHex(' ')
                                   .toStdString());
        };
        window = std::make_unique<TfrmMain>(context);
        TToolWindows tools;
        tools.frmVirtualLayer = &layer;
        window->SetToolWindows(tools);
        window->MapView().CompletePipeline();
        window->SetHoverTile(harness.landscape->GetMapCell(10, 10));
    }
    // The window goes first, while the layer it points to, the landscape and the list its Send
    // callback writes to still exist.
    ~WheelWindow() { window.reset(); }

    bool wheel(int ADelta, Qt::KeyboardModifiers AModifiers) {
        const QPointF at(100, 100);
        // The pixel delta stays empty and the angle delta carries the movement, in Qt's unit of
        // 120 per notch. The accepted flag after delivery tells whether anything handled the
        // event.
        QWheelEvent event(at, window->oglGameWindow->mapToGlobal(at), QPoint(), QPoint(0, ADelta),
                          Qt::NoButton, AModifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window->oglGameWindow, &event);
        return event.isAccepted();
    }

    QTemporaryDir dirs;
    LandscapeHarness harness;
    TfrmVirtualLayer layer;
    std::vector<std::string> sent;
    std::unique_ptr<TfrmMain> window;
};

TEST(MainWindowWheel, CtrlMovesTheShownLayerAndANotchChangesTheHoverItem) {
    struct Case {
        const char* Name;
        bool ShowLayer;
        Qt::KeyboardModifiers Modifiers;
        int Delta;
        bool Handled;
        int LayerZ;
        std::vector<std::string> Sent;
    };
    // A delta of -240 is two notches, so the cell drops from Z 10 to 8. The expected packet reads
    // 06, X 0a 00, Y 0a 00, Z 08 and tile 03 00, low bytes first.
    const Case cases[] = {
        {"Ctrl with the layer shown raises it a step", true, Qt::ControlModifier, 120, true, 1, {}},
        {"-240 lowers it two steps", true, Qt::ControlModifier, -240, true, -2, {}},
        {"60 is no step", true, Qt::ControlModifier, 60, false, 0, {}},
        {"Ctrl with the layer hidden does nothing", false, Qt::ControlModifier, 120, false, 0, {}},
        {"without Ctrl -240 lowers the cell two steps",
         true,
         Qt::NoModifier,
         -240,
         true,
         0,
         {"06 0a 00 0a 00 08 03 00"}},
        {"and 60 sends nothing", false, Qt::NoModifier, 60, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new window for each case keeps the layer's altitude, the sent packets and the undo
        // ring from carrying over.
        WheelWindow w;
        w.layer.cbShowLayer->setChecked(c.ShowLayer);
        EXPECT_EQ(w.wheel(c.Delta, c.Modifiers), c.Handled);
        EXPECT_EQ(w.layer.seZ->value(), c.LayerZ);
        EXPECT_EQ(w.sent, c.Sent);
        // Undo goes with a sent edit: moving the layer is handled too, but leaves the ring empty
        // and the action disabled.
        EXPECT_EQ(w.window->acUndo->isEnabled(), !c.Sent.empty());
        EXPECT_EQ(w.window->UndoRing().Count(), c.Sent.empty() ? 0 : 1);
    }
}

} // namespace
