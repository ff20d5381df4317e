/*
 * Checks the callbacks and lifetime rules that records share. A callback pairs an object with one
 * of its methods, and an event handler list keeps such callbacks and fires them in the order they
 * were registered. A record can carry a change callback, a release callback and a list fired on
 * its destruction. Release decides from the release callback who destroys the record, so the tests
 * record calls and addresses to see what ran and for which record.
 */
#include "gamedata/generic_index.h"
#include "gamedata/mul_block.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Records which of its methods was called, with which record.
struct Recorder {
    // A letter for the method and the address it was given. Records may be gone by the time a test
    // looks, so these pointers are for comparing, not for dereferencing.
    std::vector<std::pair<char, TMulBlock*>> calls;
    void OnA(TMulBlock* ABlock) { calls.emplace_back('A', ABlock); }
    void OnB(TMulBlock* ABlock) { calls.emplace_back('B', ABlock); }
    // Takes over ownership, as a release callback must. The address is noted before the record is
    // deleted.
    void TakeAndDestroy(TMulBlock* ABlock) {
        calls.emplace_back('R', ABlock);
        delete ABlock;
    }
    std::string Letters() const {
        std::string text;
        for (const auto& call : calls)
            text += call.first;
        return text;
    }
};

// A record made through the public constructor, as world items are: it has a destroy list.
class TItem : public TMulBlock {
public:
    std::unique_ptr<TMulBlock> Clone() const override { return std::make_unique<TItem>(); }
    int32_t GetSize() override { return 0; }
    void Write(QIODevice&) const override {}
};

// Equality needs the same object and the same method. Unregistering depends on this, because
// callers pass a newly built callback instead of a handle from registration.
TEST(MulBlockChanged, EqualWhenTheSameMethodOfTheSameObject) {
    Recorder first, second;
    EXPECT_EQ(TMulBlockChanged(&first, &Recorder::OnA), TMulBlockChanged(&first, &Recorder::OnA));
    EXPECT_FALSE(TMulBlockChanged(&first, &Recorder::OnA) == TMulBlockChanged(&first, &Recorder::OnB));
    EXPECT_FALSE(TMulBlockChanged(&first, &Recorder::OnA) == TMulBlockChanged(&second, &Recorder::OnA));
    EXPECT_FALSE(TMulBlockChanged(&first, &Recorder::OnA) == TMulBlockChanged());
    EXPECT_EQ(TMulBlockChanged(), TMulBlockChanged());
    TMulBlockChanged empty;
    EXPECT_NO_THROW(empty(nullptr)) << "an empty callback calls nothing";
}

TEST(MulBlockEventHandler, UnregisterRemovesTheFirstEqualHandlerOnly) {
    Recorder recorder;
    TMulBlockEventHandler handlers;
    handlers.RegisterEvent({&recorder, &Recorder::OnA});
    handlers.RegisterEvent({&recorder, &Recorder::OnB});
    handlers.RegisterEvent({&recorder, &Recorder::OnA});
    handlers.FireEvents(nullptr);
    EXPECT_EQ(recorder.Letters(), "ABA") << "registration order; twice registered fires twice";

    recorder.calls.clear();
    // The list A, B, A loses its first A and becomes B, A. Removing the last one instead would
    // leave A, B, so the order of the letters tells the two apart.
    handlers.UnregisterEvent({&recorder, &Recorder::OnA});
    handlers.UnregisterEvent({&recorder, &Recorder::TakeAndDestroy}); // never registered
    handlers.FireEvents(nullptr);
    EXPECT_EQ(recorder.Letters(), "BA");
}

// Registers a further handler into the list that is firing it.
struct Grower {
    TMulBlockEventHandler* list = nullptr;
    Recorder* recorder = nullptr;
    // Runs while the list is being fired, and the additions can move its storage. The firing code
    // therefore must not hold references or iterators into the list across a call.
    void OnFire(TMulBlock*) {
        recorder->calls.emplace_back('G', nullptr);
        for (int i = 0; i < 20; ++i) // enough to make the vector move
            list->RegisterEvent({recorder, &Recorder::OnB});
    }
};

TEST(MulBlockEventHandler, AHandlerAddedWhileFiringWaitsForTheNextFiring) {
    Recorder recorder;
    TMulBlockEventHandler handlers;
    Grower grower{&handlers, &recorder};
    handlers.RegisterEvent({&grower, &Grower::OnFire});
    handlers.RegisterEvent({&recorder, &Recorder::OnA});
    handlers.FireEvents(nullptr);
    // The handler registered before the firing still runs after the list has grown, and none of
    // the twenty new ones does.
    EXPECT_EQ(recorder.Letters(), "GA");
    recorder.calls.clear();
    // Without this, the second firing would call the grower again and add twenty more handlers.
    handlers.UnregisterEvent({&grower, &Grower::OnFire});
    handlers.FireEvents(nullptr);
    EXPECT_EQ(recorder.Letters(), "A" + std::string(20, 'B'));
}

TEST(MulBlock, DestroyHandlersRunInOrderWithTheDestroyedRecord) {
    Recorder recorder;
    auto* item = new TItem;
    ASSERT_TRUE(item->OnDestroy);
    item->OnDestroy->RegisterEvent({&recorder, &Recorder::OnB});
    item->OnDestroy->RegisterEvent({&recorder, &Recorder::OnA});
    // The address is kept before the delete and afterwards only compared. It is taken as a
    // TMulBlock pointer, the type the handlers receive.
    TMulBlock* const address = item;
    delete item;
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.Letters(), "BA");
    EXPECT_EQ(recorder.calls[0].second, address);
    EXPECT_EQ(recorder.calls[1].second, address);
}

TEST(MulBlock, DataRecordsHaveNoDestroyListAndFreshRecordsNoIdOrCallbacks) {
    // An index entry is a record too but comes without a destroy list, unlike the TItem below.
    const TGenericIndex entry;
    EXPECT_FALSE(entry.OnDestroy);
    const TItem item;
    EXPECT_EQ(item.ID, 0);
    EXPECT_FALSE(item.OnChanged);
    EXPECT_FALSE(item.OnRelease);
}

TEST(MulBlock, ReleaseHandsTheRecordToItsReleaseCallbackOrDestroysIt) {
    // Release accepts a pointer to a derived type as well as one to TMulBlock, and an empty
    // pointer is left empty.
    std::unique_ptr<TItem> none;
    TMulBlock::Release(none);
    EXPECT_FALSE(none);

    // Declared before the records so that it outlives them, since their handlers hold its plain
    // address.
    Recorder recorder;
    auto plain = std::make_unique<TItem>();
    TMulBlock* const plainAddress = plain.get();
    // The item has no release callback, so Release must destroy it itself; the destroy handler is
    // what makes that visible.
    plain->OnDestroy->RegisterEvent({&recorder, &Recorder::OnA});
    TMulBlock::Release(plain);
    EXPECT_FALSE(plain);
    ASSERT_EQ(recorder.calls.size(), 1u) << "destroyed";
    EXPECT_EQ(recorder.calls[0].second, plainAddress);

    recorder.calls.clear();
    std::unique_ptr<TMulBlock> handedOut = std::make_unique<TItem>();
    TMulBlock* const handedOutAddress = handedOut.get();
    // With a release callback, ownership passes to it and Release must not delete the record as
    // well. The callback here deletes it, so a second delete would hit freed memory.
    handedOut->OnRelease = TMulBlockChanged(&recorder, &Recorder::TakeAndDestroy);
    TMulBlock::Release(handedOut);
    EXPECT_FALSE(handedOut);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], std::make_pair('R', handedOutAddress));
}

TEST(MulBlock, NotifyChangedCallsTheChangeCallbackWhenThere) {
    Recorder recorder;
    TItem item;
    // Neither a null record nor one without a change callback is an error; both calls do nothing.
    TMulBlock::NotifyChanged(nullptr);
    TMulBlock::NotifyChanged(&item);
    EXPECT_TRUE(recorder.calls.empty());
    item.OnChanged = TMulBlockChanged(&recorder, &Recorder::OnA);
    TMulBlock::NotifyChanged(&item);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].second, &item);
}

TEST(MulBlock, TheDestroyListCopesWithNoHandlerAndGoesWithReset) {
    Recorder recorder;
    TItem watched;
    // Removing from an empty list and firing it are both allowed. Firing by hand calls the
    // handlers without destroying the record, so the same item can be used again below.
    watched.OnDestroy->UnregisterEvent({&recorder, &Recorder::OnA});
    watched.OnDestroy->FireEvents(&watched);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(watched.OnDestroy) << "a record without handlers still has its list";

    watched.OnDestroy->RegisterEvent({&recorder, &Recorder::OnA});
    watched.OnDestroy->RegisterEvent({&recorder, &Recorder::OnB});
    watched.OnDestroy->RegisterEvent({&recorder, &Recorder::OnA});
    watched.OnDestroy->UnregisterEvent({&recorder, &Recorder::OnA});
    watched.OnDestroy->FireEvents(&watched);
    EXPECT_EQ(recorder.Letters(), "BA");

    recorder.calls.clear();
    watched.OnDestroy.reset();
    EXPECT_FALSE(watched.OnDestroy);
    watched.OnDestroy->RegisterEvent({&recorder, &Recorder::OnA});
    watched.OnDestroy->FireEvents(&watched);
    EXPECT_TRUE(recorder.calls.empty()) << "a record without the list takes no handler";
}

} // namespace
