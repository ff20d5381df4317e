// An administrator on the test map server keeps its regions through the region window: the list
// comes at the login and again when the level becomes administrator, a region drawn on the map
// image with a corner picked from the map is saved, edited and deleted, and the window follows the
// server's replies.
#include "app/main_window_selection_source.h"
#include "ui/admin/frm_region_control.h"
#include "ui/common/modal_dialogs.h"
#include "ui/common/paint_box.h"
#include "ui/main_window/frm_main.h"
#include "ui/radar/area_editor.h"
#include "world/map_cell.h"

#include "support/administrator_login.h"
#include "support/packet_bytes.h"
#include "support/press_drag_release.h"
#include "support/test_map_server.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QByteArray kWest("\xC7\xE0\xEF\xE0\xE4"); // "Запад" as a server keeps it in Windows-1251

QByteArray z(const QByteArray& AText) {
    return AText + QByteArray(1, '\0');
}

QByteArray areaBytes(const TestMapServer::RegionAreas& AAreas) {
    QByteArray bytes(1, char(AAreas.size()));
    for (const auto& area : AAreas)
        for (const uint16_t value : area)
            bytes += char(value & 0xFF) + QByteArray(1, char(value >> 8));
    return bytes;
}

class RegionsEndToEnd : public AdministratorLogin {
protected:
    void ServeAdministration() override {
        server.ServeRegions();
        server.Regions()[kWest] = {{8, 16, 64, 80}};
    }

    TfrmRegionControl& regions() const { return *frontEnd.session->RegionControl(); }
    TAreaEditor& editor() const { return regions().AreaEditor(); }

    QStringList rows() const {
        QStringList names;
        for (int i = 0; i < regions().vstRegions->topLevelItemCount(); ++i)
            names << regions().vstRegions->topLevelItem(i)->text(0);
        return names;
    }
    // The payloads of the region packets the server received, in order.
    QList<QByteArray> regionPackets() const {
        QList<QByteArray> found;
        for (const TestMapServer::Packet& packet : server.Received())
            if (packet.Id == 0x03 && packet.SubId() >= 0x08 && packet.SubId() <= 0x0A)
                found << packet.Payload();
        return found;
    }
    void drag(QPoint AFrom, QPoint ATo) { PressDragRelease(*editor().pbArea, AFrom, ATo); }
    // What the main window's select tool does with a picked item: it tells every listener.
    void pickFromTheMap(TWorldItem& AItem) {
        const auto listeners = frontEnd.session->MainWindow()->SelectionListeners();
        for (const auto& listener : listeners)
            listener(&AItem);
    }
    void selectRegion(const QByteArray& AName) {
        regions().vstRegions->setCurrentItem(regions().FindRegionNode(AName));
    }
};

TEST_F(RegionsEndToEnd, AnAdministratorAddsEditsAndDeletesARegion) {
    // The list request follows the radar's checksum request, and the list shows the server's names.
    ASSERT_TRUE(waitFor([&] { return rows() == QStringList{QStringLiteral("Запад")}; }));
    std::vector<int> order;
    for (const TestMapServer::Packet& packet : server.Received())
        if (packet.Id == 0x0D || packet.Id == 0x03)
            order.push_back(packet.Id * 256 + packet.SubId());
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 2), (std::vector<int>{0x0D01, 0x030A}));
    QList<QByteArray> events;
    QObject::connect(&regions(), &TfrmRegionControl::OnRegionModified,
                     [&](const TRegionInfo& ARegion) { events << "modified " + ARegion.Name; });
    QObject::connect(&regions(), &TfrmRegionControl::OnRegionDeleted,
                     [&](const QByteArray& AName) { events << "deleted " + AName; });
    QObject::connect(&regions(), &TfrmRegionControl::OnRegionList, [&](QObject*) { events << "list"; });
    server.SendAccessLevel(1, 255);
    ASSERT_TRUE(waitFor([&] { return events == QList<QByteArray>{"list"}; }));

    main().mnuRegionControl->trigger();
    ASSERT_TRUE(regions().isVisible());

    // A new region, two areas drawn on the map image, the second corner of the first picked from the map.
    const TInputQueryHandler previous =
        SetInputQueryHandler([](const QString&, const QString&, const QString&) {
            return std::optional<QString>(QStringLiteral("Гавань"));
        });
    regions().btnAddRegion->click();
    SetInputQueryHandler(previous);
    drag({2, 3}, {5, 6});
    drag({10, 2}, {12, 4});
    editor().vstArea->setCurrentItem(editor().vstArea->topLevelItem(0));
    editor().btnGrab2->click();
    TMapCell picked(nullptr, nullptr, 60, 70);
    pickFromTheMap(picked);
    EXPECT_TRUE(frontEnd.session->MainWindow()->SelectionListeners().empty());
    regions().btnSave->click();

    const QByteArray harbour = QStringLiteral("Гавань").toUtf8();
    const TestMapServer::RegionAreas drawn{{16, 24, 60, 70}, {80, 16, 96, 32}};
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(server.Regions()[harbour], drawn);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("Запад"), QStringLiteral("Гавань")}));
    EXPECT_EQ(regions().NewRegionNode(), nullptr);

    // Edited and saved again: the server's reply refreshes the shown areas.
    selectRegion(harbour);
    editor().vstArea->setCurrentItem(editor().vstArea->topLevelItem(1));
    editor().seX1->setValue(88);
    regions().btnSave->click();
    const TestMapServer::RegionAreas edited{{16, 24, 60, 70}, {88, 16, 96, 32}};
    ASSERT_TRUE(waitFor([&] { return events.size() == 3; }));
    EXPECT_EQ(server.Regions()[harbour], edited);

    selectRegion(harbour);
    regions().btnDeleteRegion->click();
    ASSERT_TRUE(waitFor([&] { return events.size() == 4; }));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Запад")});
    EXPECT_EQ(server.Regions().count(harbour), 0u);

    EXPECT_EQ(events, (QList<QByteArray>{"list", "modified " + harbour, "modified " + harbour,
                                         "deleted " + harbour}));
    EXPECT_EQ(regionPackets(),
              (QList<QByteArray>{"\x0A", "\x0A", "\x08" + z(harbour) + areaBytes(drawn),
                                 "\x08" + z(harbour) + areaBytes(edited), "\x09" + z(harbour)}));
    EXPECT_EQ(questions, QStringList{QStringLiteral("Удалить Регион")});
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

} // namespace
