/*
 * Checks a draw list that keeps world items in draw order as linked entries, shortens its inserts
 * with jump pointers and finds the entry under a screen point. The shared fixture owns the items,
 * the buffer and a texture factory without GL; tests fill the list, change it and read it back as
 * item order, pointer positions and tail. They add items in draw order, leave sorting to Insert
 * and UpdateSortOrder, and call RebuildJumpPointers before they rely on the pointers or the search
 * index. Further groups cover blocks held by reference count while their items are listed, and
 * searches in which the plain walk, taken before a rebuild, is the measure for the index.
 */
#include "render/cpu_quad_hit_tester.h"
#include "render/screen_buffer.h"
#include "render/simple_material.h"
#include "render_fakes.h"
#include "world/draw_list_sink.h"
#include "world/map_cell.h"
#include "world/normals.h"
#include "world/static_item.h"
#include "world/world_block.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// The landscape fills the list through its sink adapter.
static_assert(DrawListLike<TScreenBuffer>);

// Statics at cell (1, 1) that differ only in priority and solver, so the draw order between them
// is set by hand; items with equal fields compare equal and are told apart by identity.
class ScreenBufferTest : public ::testing::Test {
protected:
    // The fixture keeps the ownership and hands out a bare pointer. Items[i] is therefore the item
    // made by call i, counted from 0, and resetting it destroys an item that may still be listed.
    TStaticItem* Item(int32_t APriority, int32_t ASolver = 0) {
        auto item = std::make_unique<TStaticItem>();
        item->SetX(1);
        item->SetY(1);
        item->Priority = APriority;
        item->PrioritySolver = ASolver;
        TStaticItem* result = item.get();
        Items.push_back(std::move(item));
        return result;
    }
    // The items in list order.
    std::vector<TWorldItem*> Order() const {
        std::vector<TWorldItem*> order;
        // A null entry makes Iterate begin at the head; from then on each call moves the entry one
        // further, until it returns false.
        PScreenEntry entry = nullptr;
        while (Buffer.Iterate(entry))
            order.push_back(entry->Item);
        return order;
    }
    // The list position of every jump pointer 1 to 10 (-1 for null).
    std::vector<int> JumpPositions() const {
        std::vector<int> positions;
        // Pointer 0 is left out, so result index i belongs to pointer i + 1.
        for (size_t k = 1; k < TScreenBuffer::kJumpPointerCount; ++k) {
            int position = -1;
            int i = 0;
            for (PScreenEntry entry = Buffer.Head(); entry; entry = entry->Next, ++i)
                if (entry == Buffer.JumpPointers()[k])
                    position = i;
            // A null pointer and one to an entry no longer listed both end as -1, so this check
            // tells them apart. The pointer is only compared, not followed, which keeps the check
            // usable on a stale one.
            EXPECT_TRUE(position >= 0 || !Buffer.JumpPointers()[k])
                << "pointer " << k << " is not in the list";
            positions.push_back(position);
        }
        return positions;
    }
    void ExpectLastIsTail() const {
        // An empty list leaves the tail null, so the check also demands that Last is null then.
        PScreenEntry tail = nullptr;
        for (PScreenEntry entry = Buffer.Head(); entry; entry = entry->Next)
            tail = entry;
        EXPECT_EQ(Buffer.Last(), tail);
    }
    // The caller gets the one reference a new material starts with. Stored in an entry it belongs
    // to that entry, which drops it when it goes. A test that wants to read the count afterwards
    // takes a second reference with AddRef first.
    TMaterial* Material() { return new TSimpleMaterial(Factory, Opaque(10, 10)); }
    static QImage Opaque(int AWidth, int AHeight) {
        QImage image(AWidth, AHeight, QImage::Format_ARGB32);
        image.fill(qRgba(1, 2, 3, 255));
        return image;
    }

    // Declared before the buffer, so destroyed after it: entries still listed at the end of a test
    // may own materials made with this factory.
    FakeTextureFactory Factory;
    // Items are declared before the buffer, so they outlive it.
    std::vector<std::unique_ptr<TWorldItem>> Items;
    TScreenBuffer Buffer{std::make_unique<TCpuQuadHitTester>()};
};

// The parameter is the number of entries and the expected positions of pointers 1 to 10, with -1
// for null.
class JumpPointerTest : public ScreenBufferTest,
                        public ::testing::WithParamInterface<std::pair<int, std::vector<int>>> {};

// The step is the count divided by ten, rounded down, and pointer k lies at k times the step if
// the list reaches that far. With 35 entries the step is 3 and pointer 10 lies at 30. With 20 the
// step is 2 and pointer 10 would lie at 20, one past the last position 19, so it is null. Below
// ten entries the step is 0 and no pointer is set.
TEST_P(JumpPointerTest, PointersLieAtMultiplesOfATenthOfTheCount) {
    for (int i = 0; i < GetParam().first; ++i)
        Buffer.Add(Item(i));
    Buffer.RebuildJumpPointers();
    // Valid means up to date, not set: a list of nine entries has ten null pointers and still
    // counts as valid.
    EXPECT_TRUE(Buffer.JumpPointersValid());
    EXPECT_EQ(JumpPositions(), GetParam().second);
    ExpectLastIsTail();
}

const std::vector<int> kNone(10, -1);
INSTANTIATE_TEST_SUITE_P(
    Counts, JumpPointerTest,
    ::testing::Values(std::pair{0, kNone}, std::pair{9, kNone},
                      std::pair{10, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, -1}},
                      std::pair{19, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                      std::pair{20, std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16, 18, -1}},
                      std::pair{35, std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}}));

TEST_F(ScreenBufferTest, AddAppendsLocksAndLeavesJumpPointersAlone) {
    TStaticItem* a = Item(1);
    TStaticItem* b = Item(2);
    PScreenEntry entry = Buffer.Add(a);
    Buffer.Add(b);
    EXPECT_EQ(entry->Item, a);
    EXPECT_EQ(Buffer.Head(), entry);
    EXPECT_EQ(Buffer.Count(), 2u);
    EXPECT_EQ(Order(), (std::vector<TWorldItem*>{a, b}));
    EXPECT_TRUE(a->Locked());
    EXPECT_TRUE(b->Locked());
    ExpectLastIsTail();
}

TEST_F(ScreenBufferTest, NewEntriesAreClearedButForTheirItem) {
    PScreenEntry entry = Buffer.Add(Item(1));
    // The fields are moved away from their defaults first, so that a value left over from the old
    // entry would show below.
    entry->State = 2;
    entry->Highlighted = true;
    entry->CheckRealQuad = true;
    entry->ScreenRect = {1, 2, 3, 4};
    entry->Material = Material();
    entry->Normals = std::make_unique<TNormals>();
    Buffer.Clear();
    // The freed entry is taken again from the pool: nothing of before may show.
    entry = Buffer.Add(Item(2));
    EXPECT_EQ(entry->State, 0);
    EXPECT_FALSE(entry->Highlighted);
    EXPECT_FALSE(entry->CheckRealQuad);
    EXPECT_EQ(entry->ScreenRect, TScreenRect{});
    EXPECT_EQ(entry->Material, nullptr);
    EXPECT_EQ(entry->Normals, nullptr);
    EXPECT_EQ(entry->Next, nullptr);
}

struct InsertRow {
    const char* Name;
    std::vector<int32_t> Priorities; // of the entries already there, in order
    int32_t Inserted;
    int Position; // where the new entry ends up
};

class InsertTest : public ScreenBufferTest, public ::testing::WithParamInterface<InsertRow> {};

// The expected positions follow from a walk that starts at the last jump pointer whose entry is
// not above the new item, or else at the head, and goes on while the next entry is smaller. A tie
// thus lands right behind its starting point, or before the first equal entry it meets. For 1 1 2
// 2 2 2 2 3 3 3 3 the step is 1, the last pointer not above 2 lies at position 6, and the new
// entry gets position 7.
TEST_P(InsertTest, TiesGoWhereTheWalkStops) {
    const InsertRow& row = GetParam();
    for (int32_t priority : row.Priorities)
        Buffer.Add(Item(priority));
    // Without this the rows with ten or more entries would not start from a known set of pointers.
    Buffer.RebuildJumpPointers();
    TStaticItem* item = Item(row.Inserted);
    PScreenEntry entry = Buffer.Insert(item);
    EXPECT_EQ(entry->Item, item);
    EXPECT_TRUE(item->Locked());
    const std::vector<TWorldItem*> order = Order();
    ASSERT_EQ(order.size(), row.Priorities.size() + 1);
    EXPECT_EQ(std::find(order.begin(), order.end(), item) - order.begin(), row.Position);
    EXPECT_EQ(Buffer.Count(), order.size());
    ExpectLastIsTail();
}

INSTANTIATE_TEST_SUITE_P(
    Ties, InsertTest,
    ::testing::Values(InsertRow{"Empty", {}, 5, 0}, InsertRow{"BelowTheHead", {3, 4}, 2, 0},
                      InsertRow{"EqualToTheHead", {3, 3, 3}, 3, 1},
                      // No jump pointer below ten entries: before the run of equals.
                      InsertRow{"BeforeAnUnpointedRun", {1, 2, 2, 2, 3}, 2, 1},
                      InsertRow{"AtTheEnd", {1, 2}, 9, 2},
                      // Ten equal entries: pointers 1 to 9 are passed, so after the last of them.
                      InsertRow{"AfterTheLastPointerPassed", std::vector<int32_t>(10, 4), 4, 10},
                      InsertRow{"InsideAPointedRun", {1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3}, 2, 7},
                      InsertRow{"BetweenPointers", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 55, 6}),
    [](const ::testing::TestParamInfo<InsertRow>& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(ScreenBufferTest, InsertAtTheEndBecomesLastAndAddAppendsAfterIt) {
    Buffer.Add(Item(1));
    TStaticItem* inserted = Item(5);
    Buffer.Insert(inserted);
    // An insert at the tail has to move Last along, because the Add below must append behind the
    // inserted entry and not behind the first one.
    EXPECT_EQ(Buffer.Last()->Item, inserted);
    TStaticItem* added = Item(6);
    Buffer.Add(added);
    EXPECT_EQ(Order().back(), added);
}

TEST_F(ScreenBufferTest, InsertAfterADeleteRebuildsTheJumpPointersFirst) {
    std::vector<TStaticItem*> items;
    for (int i = 0; i < 20; ++i)
        Buffer.Add(items.emplace_back(Item(i * 10)));
    Buffer.RebuildJumpPointers();
    // Position 2 is pointer 1: deleting it leaves a pointer to a freed entry until the rebuild.
    Buffer.Delete(items[2]);
    // Insert may start its walk at a jump pointer, so it must not use them in this state; it has
    // to rebuild them before it looks for the place.
    EXPECT_FALSE(Buffer.JumpPointersValid());
    TStaticItem* item = Item(25);
    Buffer.Insert(item);
    EXPECT_TRUE(Buffer.JumpPointersValid());
    const std::vector<TWorldItem*> order = Order();
    // The list now starts 0, 10, 30, 40, so 25 belongs between 10 and 30, at position 2. The 19
    // entries left by the deletion become 20 again.
    EXPECT_EQ(order[2], item);
    EXPECT_EQ(order[3], items[3]);
    EXPECT_EQ(Buffer.Count(), 20u);
}

TEST_F(ScreenBufferTest, UpdateSortOrderPlacesTheEntryAfterEveryEqualOne) {
    TStaticItem* a = Item(1);
    TStaticItem* b = Item(2);
    TStaticItem* c = Item(2);
    TStaticItem* d = Item(3);
    for (TStaticItem* item : {a, b, c, d})
        Buffer.Add(item);
    // The priority is written straight into the item, and the entry moves when UpdateSortOrder is
    // called. Raised from 1 to 2, a has to pass both b and c, which now equal it, and stop before
    // d with 3. An insert without jump pointers would stop before b instead.
    a->Priority = 2;
    PScreenEntry entry = Buffer.UpdateSortOrder(a);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Item, a);
    EXPECT_EQ(Order(), (std::vector<TWorldItem*>{b, c, a, d}));
    EXPECT_EQ(Buffer.Count(), 4u);
}

TEST_F(ScreenBufferTest, UpdateSortOrderOfAnUnchangedItemLeavesTheList) {
    TStaticItem* a = Item(1);
    TStaticItem* b = Item(2);
    TStaticItem* c = Item(3);
    for (TStaticItem* item : {a, b, c})
        Buffer.Add(item);
    PScreenEntry entry = Buffer.Head()->Next;
    // An entry already in its place is returned as it is, so pointers to it held elsewhere stay
    // good.
    EXPECT_EQ(Buffer.UpdateSortOrder(b), entry);
    EXPECT_EQ(Order(), (std::vector<TWorldItem*>{a, b, c}));
    // An item that was not added has no entry to move, and the answer is null.
    EXPECT_EQ(Buffer.UpdateSortOrder(Item(0)), nullptr);
}

TEST_F(ScreenBufferTest, UpdateSortOrderMovesTheSecondEntryBeforeTheHead) {
    // A static lowered below the first cell's terrain: it is second and must come first.
    TMapCell cell(nullptr, nullptr, 1, 1);
    cell.Priority = 5;
    TStaticItem* lowered = Item(6);
    TStaticItem* other = Item(7);
    Buffer.Add(&cell);
    Buffer.Add(lowered);
    Buffer.Add(other);
    lowered->Priority = 1;
    Buffer.UpdateSortOrder(lowered);
    // The new place lies before the head, which has no predecessor to link from, so Head itself
    // has to change.
    EXPECT_EQ(Order(), (std::vector<TWorldItem*>{lowered, &cell, other}));
    EXPECT_EQ(Buffer.Head()->Item, lowered);
    ExpectLastIsTail();
    // The cell is a local and dies before the fixture's buffer, so the list lets go of it while it
    // is still alive.
    Buffer.Clear();
}

TEST_F(ScreenBufferTest, UpdateSortOrderKeepsLastOnTheTail) {
    TStaticItem* a = Item(1);
    TStaticItem* b = Item(2);
    TStaticItem* c = Item(3);
    for (TStaticItem* item : {a, b, c})
        Buffer.Add(item);
    // The first move takes c from the tail to the front and leaves b last; the second takes it
    // from the front back behind b. Last has to follow in both directions.
    c->Priority = 0;
    Buffer.UpdateSortOrder(c);
    EXPECT_EQ(Order(), (std::vector<TWorldItem*>{c, a, b}));
    ExpectLastIsTail();
    c->Priority = 9;
    Buffer.UpdateSortOrder(c);
    EXPECT_EQ(Order(), (std::vector<TWorldItem*>{a, b, c}));
    ExpectLastIsTail();
}

TEST_F(ScreenBufferTest, DestroyedItemLosesItsEntryAndTheEntryItsMaterials) {
    TStaticItem* a = Item(1);
    TStaticItem* b = Item(2);
    TStaticItem* c = Item(3);
    for (TStaticItem* item : {a, b, c})
        Buffer.Add(item);
    TMaterial* material = Material();
    // The extra reference lets the material outlive its entry. The count is 2 while b is listed
    // and must be 1 once the entry has dropped its own.
    material->AddRef();
    Buffer.Head()->Next->Material = material;
    TMaterial* texture = Material();
    texture->AddRef();
    Buffer.Head()->Next->TexMaterial = texture;

    // The entry is removed by the destruction of its item alone, without a call to Delete. This
    // one is in the middle, so a must be linked on to c.
    Items[1].reset();
    EXPECT_EQ(Buffer.Count(), 2u);
    EXPECT_EQ(Order(), (std::vector<TWorldItem*>{a, c}));
    EXPECT_EQ(material->RefCount(), 1);
    EXPECT_EQ(texture->RefCount(), 1);
    material->DelRef();
    texture->DelRef();

    // The tail goes next, which must bring Last back to a, and then the one entry left, which must
    // leave both Head and Last null.
    Items[2].reset();
    ExpectLastIsTail();
    Items[0].reset();
    EXPECT_EQ(Buffer.Count(), 0u);
    EXPECT_EQ(Buffer.Head(), nullptr);
    EXPECT_EQ(Buffer.Last(), nullptr);
}

TEST_F(ScreenBufferTest, DeleteLeavesTheItemLockedAndRegisteredForItsComingDestruction) {
    TStaticItem* a = Item(1);
    TStaticItem* b = Item(2);
    Buffer.Add(a);
    Buffer.Add(b);
    Buffer.Delete(a);
    // The second call finds no entry and must change nothing: the count stays at 1 for b.
    Buffer.Delete(a);
    EXPECT_EQ(Buffer.Count(), 1u);
    EXPECT_TRUE(a->Locked());
    // Its destroy handler still fires and finds no entry.
    Items[0].reset();
    EXPECT_EQ(Order(), (std::vector<TWorldItem*>{b}));
}

TEST_F(ScreenBufferTest, ItemDeletedButNotDestroyedIsLetGoByClearAndByTheListsEnd) {
    TStaticItem* kept = Item(1);
    Buffer.Add(kept);
    Buffer.Delete(kept);
    Buffer.Clear();
    EXPECT_FALSE(kept->Locked());

    // The same with a list that ends without a Clear, so here its destructor has to unlock the
    // item and take back the handler.
    auto buffer = std::make_unique<TScreenBuffer>(std::make_unique<TCpuQuadHitTester>());
    buffer->Add(kept);
    buffer->Delete(kept);
    buffer.reset();
    EXPECT_FALSE(kept->Locked());
    // Destroying it now must not reach either list.
    Items[0].reset();
}

TEST_F(ScreenBufferTest, ClearUnlocksUnregistersReleasesAndRestartsTheSerial) {
    TStaticItem* a = Item(1);
    TStaticItem* b = Item(2);
    Buffer.Add(a);
    Buffer.Add(b);
    TMaterial* material = Material();
    material->AddRef();
    Buffer.Head()->Material = material;
    // GetSerial returns the counter and moves it on, so 0 and 1 come first, and a 0 after Clear
    // shows that it starts over.
    EXPECT_EQ(Buffer.GetSerial(), 0);
    EXPECT_EQ(Buffer.GetSerial(), 1);

    Buffer.Clear();
    EXPECT_EQ(Buffer.Count(), 0u);
    EXPECT_EQ(Buffer.Head(), nullptr);
    EXPECT_EQ(Buffer.Last(), nullptr);
    EXPECT_FALSE(a->Locked());
    EXPECT_FALSE(b->Locked());
    EXPECT_EQ(material->RefCount(), 1);
    EXPECT_EQ(Buffer.GetSerial(), 0);
    material->DelRef();
    // No handler left: a later destruction does not reach the buffer.
    Buffer.Add(b);
    // The list holds b again at this point, so a count of 1 shows that the end of a, which it no
    // longer knows, took nothing away.
    Items[0].reset();
    EXPECT_EQ(Buffer.Count(), 1u);
}

// A block of the map as the list sees it: a reference count and a destroy-handler list.
class TListedBlock : public TWorldBlock {
public:
    // These overrides make the class concrete so that blocks can be created; no test here calls
    // them.
    std::unique_ptr<TMulBlock> Clone() const override { return nullptr; }
    int32_t GetSize() override { return 0; }
    void Write(QIODevice&) const override {}
};

// Items of two blocks, as a rebuild lists them: the blocks watched, their items added as watched.
class WatchedBlockTest : public ScreenBufferTest {
protected:
    WatchedBlockTest() {
        for (auto& block : Blocks)
            block = std::make_unique<TListedBlock>();
    }
    // The blocks may go first: the list lets them go before they do.
    ~WatchedBlockTest() override { Buffer.Clear(); }
    // The owner is set before the item is listed, so a lock taken on listing counts as a reference
    // on this block.
    TStaticItem* Owned(TWorldBlock* ABlock, int32_t APriority) {
        TStaticItem* item = Item(APriority);
        item->SetOwner(ABlock);
        return item;
    }
    // A1, A2 of block 0, B1 of block 1 watched; O of block 1 added on its own.
    void ListBoth() {
        A1 = Owned(Blocks[0].get(), 1);
        A2 = Owned(Blocks[0].get(), 2);
        B1 = Owned(Blocks[1].get(), 3);
        O = Owned(Blocks[1].get(), 4);
        // A block is watched before its items come in through AddWatched, since they rely on the
        // block's hold and take no lock of their own. O comes in through Add and brings its own
        // lock, which is the second reference on block 1.
        Buffer.WatchBlock(Blocks[0].get());
        Buffer.WatchBlock(Blocks[1].get());
        for (TStaticItem* item : {A1, A2, B1})
            Buffer.AddWatched(item);
        Buffer.Add(O);
    }

    std::unique_ptr<TListedBlock> Blocks[2];
    TStaticItem* A1 = nullptr;
    TStaticItem* A2 = nullptr;
    TStaticItem* B1 = nullptr;
    TStaticItem* O = nullptr;
};

TEST_F(WatchedBlockTest, EachBlockIsHeldWhileItsItemsAreListedAndLetGoByClear) {
    ListBoth();
    EXPECT_EQ(Blocks[0]->RefCount, 1) << "one reference for the block, however many items it lists";
    EXPECT_EQ(Blocks[1]->RefCount, 2) << "the block's and the own lock of the item added alone";
    EXPECT_TRUE(O->Locked());
    // A watched item deleted and let go by its block keeps the block held until Clear.
    Buffer.Delete(A1);
    A1->Delete();
    EXPECT_EQ(Blocks[0]->RefCount, 1);
    Buffer.Clear();
    EXPECT_EQ(Blocks[0]->RefCount, 0);
    EXPECT_EQ(Blocks[1]->RefCount, 0);
    EXPECT_FALSE(O->Locked());
    // The next rebuild holds them again; the watch left no handler behind.
    ListBoth();
    // A hold left over from the first round would show here as 2 and 3 in place of 1 and 2.
    EXPECT_EQ(Blocks[0]->RefCount, 1);
    EXPECT_EQ(Blocks[1]->RefCount, 2);
}

TEST_F(WatchedBlockTest, AnEvictedBlockTakesItsEntriesAndTheListsHoldOnItAlong) {
    ListBoth();
    // Its items go first, as when the cache frees the block, then the block.
    Items[0].reset();
    Items[1].reset();
    Blocks[0].reset();
    // The order is read after both the items and their block are gone, so it covers the removal by
    // either of them: two of the four entries are left.
    EXPECT_EQ(Order(), (std::vector<TWorldItem*>{B1, O}));
    EXPECT_EQ(Buffer.Count(), 2u);
    ExpectLastIsTail();
    // Clear lets go of the block that is left and does not reach the freed one.
    Buffer.Clear();
    EXPECT_EQ(Blocks[1]->RefCount, 0);
    EXPECT_FALSE(O->Locked());
}

TEST_F(WatchedBlockTest, AnItemMovedToAnotherBlockLeavesBothHeldRightAndBothFreeAfterClear) {
    struct Row {
        const char* Name;
        bool Watched;
        int32_t FromWhileListed; // references of the old block after the move
        int32_t ToWhileListed;   // and of the new one
    };
    // An item listed by Insert holds its owner through its own lock, so the move takes the
    // reference along and the counts go from 1 and 0 to 0 and 1. A watched item has no such lock;
    // its old block stays at 1 for the list and the new one at 0. Clear must bring both to 0 in
    // either case.
    for (const Row& row : {Row{"its own lock moves with it", false, 0, 1},
                           Row{"the list's hold stays on the watched block", true, 1, 0}}) {
        TStaticItem* item = Owned(Blocks[0].get(), 1);
        if (row.Watched) {
            Buffer.WatchBlock(Blocks[0].get());
            Buffer.AddWatched(item);
        } else {
            Buffer.Insert(item);
        }
        EXPECT_EQ(Blocks[0]->RefCount, 1) << row.Name;
        item->SetOwner(Blocks[1].get());
        EXPECT_EQ(Blocks[0]->RefCount, row.FromWhileListed) << row.Name;
        EXPECT_EQ(Blocks[1]->RefCount, row.ToWhileListed) << row.Name;
        Buffer.Clear();
        EXPECT_EQ(Blocks[0]->RefCount, 0) << row.Name;
        EXPECT_EQ(Blocks[1]->RefCount, 0) << row.Name;
    }
}

class FindTest : public ScreenBufferTest {
protected:
    // The priority is the number of entries listed so far, so each new entry is drawn after those
    // before it. The picture is opaque and as large as the rectangle, so a point inside is a hit
    // unless the test changes something. State 0 is the one the search accepts.
    PScreenEntry Shown(const TScreenRect& ARect, int32_t AState = 0) {
        PScreenEntry entry = Buffer.Add(Item(int32_t(Buffer.Count())));
        entry->ScreenRect = ARect;
        entry->State = AState;
        entry->Material = new TSimpleMaterial(Factory, Opaque(ARect.Width(), ARect.Height()));
        return entry;
    }
};

TEST_F(FindTest, RectanglesLeaveOutTheirRightAndBottomEdges) {
    PScreenEntry entry = Shown({10, 20, 30, 40});
    struct Row {
        int X, Y;
        bool Hit;
    };
    // With the rectangle 10, 20, 30, 40 a hit needs x from 10 to 29 and y from 20 to 39. The rows
    // take both extreme corners and then a point just outside each side.
    for (const Row& row : {Row{10, 20, true}, Row{29, 39, true}, Row{30, 25, false}, Row{15, 40, false},
                           Row{9, 25, false}, Row{15, 19, false}})
        EXPECT_EQ(Buffer.Find(QPoint(row.X, row.Y)), row.Hit ? entry : nullptr) << row.X << "," << row.Y;
}

TEST_F(FindTest, TheLastHitInDrawOrderWinsAndOnlyShownEntriesCount) {
    PScreenEntry below = Shown({0, 0, 20, 20});
    PScreenEntry above = Shown({10, 10, 30, 30});
    // These two lie on top and cover all three points, so finding them by mistake would change
    // each answer below. The point 35, 35 lies in them alone and must find nothing.
    Shown({0, 0, 40, 40}, 1);
    Shown({0, 0, 40, 40}, 2);
    EXPECT_EQ(Buffer.Find(QPoint(15, 15)), above);
    EXPECT_EQ(Buffer.Find(QPoint(5, 5)), below);
    EXPECT_EQ(Buffer.Find(QPoint(35, 35)), nullptr);
}

TEST_F(FindTest, MaterialsAreTestedRelativeToTheRectangle) {
    QImage picture = Opaque(8, 8);
    picture.setPixel(3, 4, qRgba(0, 0, 0, 0));
    PScreenEntry entry = Shown({100, 200, 108, 208});
    // The field is a plain pointer, so the old material's reference has to be dropped by hand
    // before a new one is stored.
    entry->Material->DelRef();
    entry->Material = new TSimpleMaterial(Factory, picture);
    // The transparent pixel is 3, 4 of the picture. With the rectangle starting at 100, 200 it is
    // hit at 103, 204, while its right neighbour is opaque.
    EXPECT_EQ(Buffer.Find(QPoint(103, 204)), nullptr);
    EXPECT_EQ(Buffer.Find(QPoint(104, 204)), entry);
    entry->Material->DelRef();
    entry->Material = nullptr;
    EXPECT_EQ(Buffer.Find(QPoint(104, 204)), nullptr);
}

TEST_F(FindTest, DiamondEntriesAreTestedByTheirRealQuad) {
    PScreenEntry entry = Shown({0, 0, 44, 44});
    entry->CheckRealQuad = true;
    // The corners run top, right, bottom, left. The centre 22, 22 is inside, while 2, 2 is 20 away
    // from it on both axes, 40 together, and the diamond reaches 22.
    entry->RealQuad = {QPoint(22, 0), QPoint(44, 22), QPoint(22, 44), QPoint(0, 22)};
    EXPECT_EQ(Buffer.Find(QPoint(22, 22)), entry);
    // Inside the rectangle and on the picture, outside the diamond.
    EXPECT_EQ(Buffer.Find(QPoint(2, 2)), nullptr);
}

// Pictures with holes, so that the picture's own hit test decides too.
QImage Holed(int AWidth, int AHeight) {
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    // Blocks of 3 by 5 pixels are transparent where the sum of block column and block row divides
    // by 4. Pixel 0, 0 is a hole, 3, 0 is not (sum 1), and 9, 5 is one again (3 + 1).
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, (x / 3 + y / 5) % 4 == 0 ? qRgba(0, 0, 0, 0) : qRgba(1, 2, 3, 255));
    return image;
}

class FindIndexTest : public FindTest {
protected:
    // Overlapping rectangles of many sizes, some reaching off the view; diamonds, pictures with
    // holes, filtered, previews, empty and without a picture among them.
    void AddMixedEntries(int ACount) {
        // The fixed seed repeats the same layout in every run, so a failing point can be looked at
        // again.
        std::mt19937 random(7);
        const auto between = [&random](int ALow, int AHigh) {
            return std::uniform_int_distribution<int>(ALow, AHigh)(random);
        };
        for (int i = 0; i < ACount; ++i) {
            const int left = between(-150, 900), top = between(-150, 700);
            const int width = between(1, 120), height = between(1, 220);
            PScreenEntry entry = Shown({left, top, left + width, top + height}, i % 11 == 0   ? 1
                                                                                : i % 13 == 0 ? 2
                                                                                              : 0);
            // The first matching case wins: entry 15 becomes a diamond although 3 divides it as
            // well, and entry 51 gets holes although 17 does. The states above are chosen
            // separately, so a diamond can also be one the search passes over.
            if (i % 5 == 0) {
                entry->CheckRealQuad = true;
                entry->RealQuad = {QPoint(left + width / 2, top), QPoint(left + width, top + height / 2),
                                   QPoint(left + width / 2, top + height), QPoint(left, top + height / 2)};
            } else if (i % 3 == 0) {
                entry->Material->DelRef();
                entry->Material = new TSimpleMaterial(Factory, Holed(width, height));
            } else if (i % 17 == 0) {
                // The field is emptied before the reference is dropped, so the entry does not keep
                // a pointer to a freed material.
                std::exchange(entry->Material, nullptr)->DelRef();
            } else if (i % 19 == 0) {
                // With right equal to left no x is at least left and less than right, so such an
                // entry cannot be hit.
                entry->ScreenRect.Right = entry->ScreenRect.Left;
            }
        }
    }
    std::vector<QPoint> Points(int ACount) {
        std::mt19937 random(11);
        // Rectangles reach from -150 to 1020 across and from -150 to 920 down, so some of these
        // points can fall outside them on each side.
        std::uniform_int_distribution<int> x(-200, 1100), y(-200, 950);
        std::vector<QPoint> points;
        for (int i = 0; i < ACount; ++i)
            points.emplace_back(x(random), y(random));
        return points;
    }
    std::vector<PScreenEntry> FindAll(const std::vector<QPoint>& APoints) const {
        std::vector<PScreenEntry> found;
        for (const QPoint& point : APoints)
            found.push_back(Buffer.Find(point));
        return found;
    }
};

TEST_F(FindIndexTest, TheIndexAnswersAsTheWalkOfTheWholeListAtRandomPoints) {
    AddMixedEntries(3000);
    const std::vector<QPoint> points = Points(20000);
    // Before the first rebuild there is no index, so this pass walks the list and gives the
    // answers the second pass has to match. Swapping the two steps would compare the index with
    // itself.
    ASSERT_FALSE(Buffer.FindIndexed());
    const std::vector<PScreenEntry> walked = FindAll(points);
    Buffer.RebuildJumpPointers();
    ASSERT_TRUE(Buffer.FindIndexed());
    const std::vector<PScreenEntry> indexed = FindAll(points);
    for (size_t i = 0; i < points.size(); ++i)
        ASSERT_EQ(indexed[i], walked[i]) << points[i].x() << "," << points[i].y();
}

TEST_F(FindIndexTest, StatesAndPicturesAreReadAtTheSearch) {
    PScreenEntry below = Shown({0, 0, 20, 20});
    PScreenEntry above = Shown({10, 10, 30, 30});
    Buffer.RebuildJumpPointers();
    ASSERT_TRUE(Buffer.FindIndexed());
    EXPECT_EQ(Buffer.Find(QPoint(15, 15)), above);
    // State and picture may change without a rebuild: the index narrows the entries down by
    // rectangle, and the rest is read when a point is looked up. The last check makes sure it was
    // the index that answered, not the walk after a drop.
    above->State = 1;
    EXPECT_EQ(Buffer.Find(QPoint(15, 15)), below);
    above->State = 0;
    std::exchange(above->Material, nullptr)->DelRef();
    EXPECT_EQ(Buffer.Find(QPoint(15, 15)), below);
    EXPECT_TRUE(Buffer.FindIndexed());
}

TEST_F(FindIndexTest, ListChangesAndNewGeometryDropTheIndexUntilTheNextRebuild) {
    struct Row {
        const char* Change;
        std::function<void(PScreenEntry)> Apply;
    };
    // The added and the inserted item get no rectangle or picture, so they change no answer. The
    // re-sorted item keeps its priority, and the index is expected to go even so.
    const std::vector<Row> rows{
        {"add", [this](PScreenEntry) { Buffer.Add(Item(9)); }},
        {"insert", [this](PScreenEntry) { Buffer.Insert(Item(0)); }},
        {"delete", [this](PScreenEntry AEntry) { Buffer.Delete(AEntry->Item); }},
        {"re-sort", [this](PScreenEntry AEntry) { Buffer.UpdateSortOrder(AEntry->Item); }},
        {"reshape",
         [](PScreenEntry AEntry) {
             // The entry moves to 100, 100 but keeps its 20 by 20 picture, so the point 105, 105
             // falls on its pixel 5, 5 and is a hit. NoteReshaped is static: it names neither the
             // entry nor its list.
             AEntry->ScreenRect = {100, 100, 110, 110};
             TScreenEntry::NoteReshaped();
         }},
    };
    for (const Row& row : rows) {
        // Each row starts from the same two entries, whatever the row before did to the list.
        Buffer.Clear();
        Shown({0, 0, 20, 20});
        PScreenEntry moved = Shown({10, 10, 30, 30});
        Buffer.RebuildJumpPointers();
        ASSERT_TRUE(Buffer.FindIndexed()) << row.Change;
        row.Apply(moved);
        EXPECT_FALSE(Buffer.FindIndexed()) << row.Change;
        // With the index gone these are answers of the walk over the changed list; the rebuilt
        // index has to repeat them.
        const PScreenEntry walked = Buffer.Find(QPoint(105, 105));
        const PScreenEntry walkedBelow = Buffer.Find(QPoint(15, 15));
        Buffer.RebuildJumpPointers();
        EXPECT_TRUE(Buffer.FindIndexed()) << row.Change;
        EXPECT_EQ(Buffer.Find(QPoint(105, 105)), walked) << row.Change;
        EXPECT_EQ(Buffer.Find(QPoint(15, 15)), walkedBelow) << row.Change;
    }
}

TEST_F(FindIndexTest, FarApartOrHugeRectanglesAreStillFoundRightly) {
    struct Row {
        const char* Name;
        std::vector<TScreenRect> Rects;
        std::vector<QPoint> Points;
    };
    // The first row spans 4000000010 in each direction, more than a signed 32-bit integer holds,
    // so extents must not be computed in that type. Two of its points, 7, 7 and 0, 2000000005, lie
    // between the rectangles. In the second row forty equal rectangles lie over each other, so the
    // last one has to win, and its last two points are just past the right and the left edge.
    const std::vector<Row> rows{
        {"far apart",
         {{-2000000000, -2000000000, -1999999990, -1999999990},
          {2000000000, 2000000000, 2000000010, 2000000010},
          {0, 0, 5, 5}},
         {QPoint(-1999999995, -1999999995), QPoint(2000000005, 2000000005), QPoint(2, 2), QPoint(7, 7),
          QPoint(0, 2000000005)}},
        {"huge and overlapping",
         std::vector<TScreenRect>(40, TScreenRect{-1000000, -1000000, 1000000, 1000000}),
         {QPoint(0, 0), QPoint(999999, -1000000), QPoint(1000000, 0), QPoint(-1000001, 5)}},
    };
    for (const Row& row : rows) {
        Buffer.Clear();
        for (const TScreenRect& rect : row.Rects) {
            PScreenEntry entry = Buffer.Add(Item(int32_t(Buffer.Count())));
            entry->ScreenRect = rect;
            // Hit wherever the rectangle holds the point, without a picture of that size.
            entry->CheckRealQuad = true;
            entry->RealQuad = {QPoint(rect.Left, rect.Top), QPoint(rect.Right, rect.Top),
                               QPoint(rect.Right, rect.Bottom), QPoint(rect.Left, rect.Bottom)};
        }
        std::vector<PScreenEntry> walked;
        for (const QPoint& point : row.Points)
            walked.push_back(Buffer.Find(point));
        Buffer.RebuildJumpPointers();
        // FindIndexed is not asked for here: a list that goes without an index for such rectangles
        // passes too, as long as the answers agree.
        for (size_t i = 0; i < row.Points.size(); ++i)
            EXPECT_EQ(Buffer.Find(row.Points[i]), walked[i]) << row.Name << " " << i;
    }
}

} // namespace
