/*
 * Ties packet receivers to a scope: a registration's constructor fills a slot in a global handler
 * table and its destructor decides whether to empty it. By default the slot is cleared only while
 * it still holds the receiver that this object put there, and TRelease::AnyReceiver clears it
 * whoever filled it. The main table lets a later receiver replace an earlier one, while the admin
 * table throws when the slot is taken. Both tables are global state, so each fixture initialises
 * its table before a test and finalises it afterwards.
 */
#include "net/admin_packet_handler_registration.h"
#include "net/packet_handler_registration.h"
#include "net/packet_handlers.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using TRelease = TPacketHandlerRegistration::TRelease;

class PacketHandlerRegistration : public ::testing::Test {
protected:
    void SetUp() override { InitializePacketHandlers(); }
    void TearDown() override { FinalizePacketHandlers(); }

    // Its length of 3 marks this receiver, so a test can tell it from the registered ones, whose
    // functions are just as empty.
    static std::unique_ptr<TPacketHandler> other() {
        return std::make_unique<TPacketHandler>(3, [](TEnhancedMemoryStream&) {});
    }
};

TEST_F(PacketHandlerRegistration, HoldsItsReceiverWhileItLivesAndClearsTheSlotAfter) {
    int calls = 0;
    {
        TPacketHandlerRegistration registration(0x0C, 7, [&](TEnhancedMemoryStream&) { ++calls; });
        EXPECT_EQ(registration.ID(), 0x0C);
        ASSERT_TRUE(PacketHandlers[0x0C]);
        EXPECT_EQ(PacketHandlers[0x0C]->PacketLength(), 7u);
        TEnhancedMemoryStream stream;
        PacketHandlers[0x0C]->Process(stream);
        EXPECT_EQ(calls, 1);
    }
    EXPECT_FALSE(PacketHandlers[0x0C]);
    // InitializePacketHandlers fills slot 0x01, so finding it still set shows that the destructor
    // emptied one slot and not the table.
    EXPECT_TRUE(PacketHandlers[0x01]) << "other receivers stay";
}

TEST_F(PacketHandlerRegistration, ALaterRegistrationOfTheIdIsLeftAlone) {
    const TPacketHandler* later = nullptr;
    {
        TPacketHandlerRegistration registration(0x0D, 0, [](TEnhancedMemoryStream&) {});
        // Takes the slot over while the registration still lives, so its destructor meets a
        // receiver that is not its own.
        RegisterPacketHandler(0x0D, other());
        later = PacketHandlers[0x0D].get();
    }
    EXPECT_EQ(PacketHandlers[0x0D].get(), later);
    ASSERT_TRUE(PacketHandlers[0x0D]);
    EXPECT_EQ(PacketHandlers[0x0D]->PacketLength(), 3u);
}

TEST_F(PacketHandlerRegistration, TwoRegistrationsOfOneIdLeaveTheSecondWhenTheFirstGoes) {
    auto first = std::make_unique<TPacketHandlerRegistration>(0x0D, 0, [](TEnhancedMemoryStream&) {});
    auto second = std::make_unique<TPacketHandlerRegistration>(0x0D, 9, [](TEnhancedMemoryStream&) {});
    // The older registration goes first, when the slot already belongs to the second; the lengths
    // 0 and 9 show whose receiver remains.
    first.reset();
    ASSERT_TRUE(PacketHandlers[0x0D]);
    EXPECT_EQ(PacketHandlers[0x0D]->PacketLength(), 9u);
    second.reset();
    EXPECT_FALSE(PacketHandlers[0x0D]);
}

TEST_F(PacketHandlerRegistration, AnyReceiverClearsTheIdWhoeverHoldsIt) {
    {
        TPacketHandlerRegistration registration(
            0x04, 0, [](TEnhancedMemoryStream&) {}, TRelease::AnyReceiver);
        RegisterPacketHandler(0x04, other());
    }
    EXPECT_FALSE(PacketHandlers[0x04]);
}

TEST_F(PacketHandlerRegistration, OnesThatOutliveTheTableLeaveItEmpty) {
    // At program end the tables are emptied before the windows go.
    {
        TPacketHandlerRegistration own(0x0C, 0, [](TEnhancedMemoryStream&) {});
        TPacketHandlerRegistration any(
            0x0D, 0, [](TEnhancedMemoryStream&) {}, TRelease::AnyReceiver);
        // Empties the table under two live registrations, whose destructors then meet empty slots.
        // TearDown finalises once more, so a repeated call has to be harmless.
        FinalizePacketHandlers();
    }
    EXPECT_FALSE(PacketHandlers[0x0C]);
    EXPECT_FALSE(PacketHandlers[0x0D]);
}

} // namespace

namespace {

class AdminPacketHandlerRegistration : public ::testing::Test {
protected:
    void SetUp() override { InitializeAdminPacketHandlers(); }
    void TearDown() override { FinalizeAdminPacketHandlers(); }
};

TEST_F(AdminPacketHandlerRegistration, HoldsItsSlotAndClearsItOnlyWhileItIsStillItsOwn) {
    int calls = 0;
    {
        TAdminPacketHandlerRegistration registration(0x08, [&](TEnhancedMemoryStream&) { ++calls; });
        ASSERT_TRUE(AdminPacketHandlers[0x08]);
        TEnhancedMemoryStream stream;
        AdminPacketHandlers[0x08]->Process(stream);
        EXPECT_EQ(calls, 1);
        // A taken slot is refused and left as it is.
        EXPECT_THROW(TAdminPacketHandlerRegistration(0x08, [](TEnhancedMemoryStream&) {}),
                     TAdminHandlerAlreadyAssignedException);
        // The count going from 1 to 2 shows that the first receiver still answers after the
        // refused attempt.
        AdminPacketHandlers[0x08]->Process(stream);
        EXPECT_EQ(calls, 2);
    }
    EXPECT_FALSE(AdminPacketHandlers[0x08]);

    const TPacketHandler* later = nullptr;
    {
        TAdminPacketHandlerRegistration registration(0x09, [](TEnhancedMemoryStream&) {});
        // Written straight into the table, because registering on a taken slot would throw.
        AdminPacketHandlers[0x09] = std::make_unique<TPacketHandler>(0, [](TEnhancedMemoryStream&) {});
        later = AdminPacketHandlers[0x09].get();
    }
    EXPECT_EQ(AdminPacketHandlers[0x09].get(), later);
}

// A window whose creation fails on its second sub-id leaves no receiver, so a later window can
// take all of them.
TEST_F(AdminPacketHandlerRegistration, AFailedSeriesLeavesNoReceiver) {
    // Blocks the middle id: the series takes 0x08, throws at 0x09 and does not reach 0x0A.
    AdminPacketHandlers[0x09] = std::make_unique<TPacketHandler>(0, [](TEnhancedMemoryStream&) {});
    // The vector owns the registrations made so far, so an exception leaving the lambda destroys
    // them and thereby frees their slots.
    const auto series = [] {
        std::vector<std::unique_ptr<TAdminPacketHandlerRegistration>> held;
        for (const uint8_t id : {0x08, 0x09, 0x0A})
            held.push_back(
                std::make_unique<TAdminPacketHandlerRegistration>(id, [](TEnhancedMemoryStream&) {}));
        return held;
    };
    EXPECT_THROW(series(), TAdminHandlerAlreadyAssignedException);
    EXPECT_FALSE(AdminPacketHandlers[0x08]);
    EXPECT_FALSE(AdminPacketHandlers[0x0A]);
    AdminPacketHandlers[0x09].reset();
    const auto held = series();
    for (const uint8_t id : {0x08, 0x09, 0x0A})
        EXPECT_TRUE(AdminPacketHandlers[id]) << int(id);
}

} // namespace
