#pragma once

// A login to the test map server with the real session windows on a flat world of terrain tile 1
// at altitude 0 with one static (or the statics a test serves instead), the view centred on
// (20, 20) in a 640 x 480 map view.
#include "render/material.h"
#include "render/screen_buffer.h"
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "world/landscape.h"

#include "support/game_data_writer.h"
#include "support/login_test.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class FlatWorldLogin : public LoginTest {
protected:
    static constexpr uint16_t kBlocks = 8;
    static constexpr TestWorld::Static kStatic{22, 22, 0, 0, 0};

    void SetUp() override {
        LoginTest::SetUp();
        data.PutSample();
        const TLoginInput input = ServeTestLogin(server, kBlocks, data.Path());
        ASSERT_NE(input.Port, 0);
        TestWorld& world = server.ServeWorld(kBlocks, kBlocks, 5, 4, 0);
        for (uint16_t x = 0; x < kBlocks * 8; ++x)
            for (uint16_t y = 0; y < kBlocks * 8; ++y)
                world.CellAt(x, y) = TestWorld::Cell{1, 0};
        for (uint16_t x = 0; x < kBlocks; ++x)
            for (uint16_t y = 0; y < kBlocks; ++y)
                world.BlockStatics(x, y).clear();
        for (const TestWorld::Static& item : ServedStatics())
            world.BlockStatics(item.X / 8, item.Y / 8).push_back(item);
        ASSERT_TRUE(LogIn({input}));
        const DriverAllocations driver;
        main().oglGameWindow->setFixedSize(640, 480);
        main().show();
        main().SetViewPosition(20, 20);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
        ASSERT_TRUE(waitFor([&] { return Drawn() && main().MapView().FramesPainted() > 0; }));
    }
    // The statics of the world, and the frame the set-up waits for.
    virtual std::vector<TestWorld::Static> ServedStatics() const { return {kStatic}; }
    virtual bool Drawn() const { return staticEntry() != nullptr; }
    TLandscape& landscape() const { return *GameResources->LandscapeAs<TLandscape>(); }
    QWindow* window() const { return main().windowHandle(); }

    // The middle of a cell's diamond at altitude 0, in the main window's pixels.
    QPoint cellPoint(uint16_t AX, uint16_t AY) const {
        int32_t sx = 0;
        int32_t sy = 0;
        main().MapToScreen(AX, AY, sx, sy);
        return main().oglGameWindow->mapTo(&main(), QPoint(sx, sy + 22));
    }
    // The shown entry of the static, if any.
    PScreenEntry staticEntry() const {
        PScreenEntry entry = nullptr;
        while (main().ScreenBuffer()->Iterate(entry))
            if (entry->Item->Kind() == TWorldItemKind::Static && entry->Item->X() == kStatic.X &&
                entry->Item->Y() == kStatic.Y && entry->State == 0)
                return entry;
        return nullptr;
    }
    // A pixel of the static's picture on its middle row, which nothing is drawn over.
    QPoint staticPoint() const {
        const PScreenEntry entry = staticEntry();
        const TScreenRect rect = entry->ScreenRect;
        const int32_t row = (rect.Bottom - rect.Top) / 2;
        int32_t column = 0;
        while (column < rect.Right - rect.Left && !entry->Material->HitTest(column, row))
            ++column;
        return main().oglGameWindow->mapTo(&main(), QPoint(rect.Left + column, rect.Top + row));
    }

    SyntheticGameData::DataFolder data;
    TestMapServer server;
};
