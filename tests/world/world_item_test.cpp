/*
 * Exercises map cells, statics, ghosts and virtual tiles together with the comparison, the item
 * lists and the tile table they depend on. Records are built in memory, read by the item
 * constructors and written back for comparison. Ownership is watched through a small block whose
 * RefCount and Changed show what an item does to its owner: hold flags move the count, while real
 * edits mark the change. The last tests follow destruction, where a handler sees the item before
 * it is gone and owning lists differ from lists that merely name items.
 */
#include "gamedata/byte_reader.h"
#include "gamedata/static_tiledata.h"
#include "gamedata/tiledata_flags.h"
#include "support/game_data_writer.h"
#include "world/ghost_tile.h"
#include "world/map_cell.h"
#include "world/static_item.h"
#include "world/static_item_list.h"
#include "world/static_tile_table.h"
#include "world/virtual_tile.h"
#include "world/world_block.h"
#include "world/world_item_compare.h"
#include "world/world_item_list.h"

#include <QBuffer>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using namespace SyntheticGameData;

// A block that only counts; the world items need nothing more of their owner.
class TCountingBlock : public TWorldBlock {
public:
    // The clone is null and Write produces nothing, so this block is fit only for watching
    // RefCount and Changed.
    std::unique_ptr<TMulBlock> Clone() const override { return nullptr; }
    int32_t GetSize() override { return 0; }
    void Write(QIODevice&) const override {}
};

enum class Kind { Cell, Static, Ghost, Virtual };

struct ItemShape {
    Kind kind;
    uint16_t x;
    uint16_t y;
    int32_t priority;
    int32_t solver;
};

// The item is built without an owner, so the setters have no block to mark. A new Kind needs a
// case here, or item stays null and the SetX call below fails.
std::unique_ptr<TWorldItem> makeItem(const ItemShape& shape) {
    std::unique_ptr<TWorldItem> item;
    switch (shape.kind) {
    case Kind::Cell:
        item = std::make_unique<TMapCell>();
        break;
    case Kind::Static:
        item = std::make_unique<TStaticItem>();
        break;
    case Kind::Ghost:
        item = std::make_unique<TGhostTile>();
        break;
    case Kind::Virtual:
        item = std::make_unique<TVirtualTile>();
        break;
    }
    item->SetX(shape.x);
    item->SetY(shape.y);
    item->Priority = shape.priority;
    item->PrioritySolver = shape.solver;
    return item;
}

// Reduces a comparison result to -1, 0 or 1, since the size of the value is not part of what the
// table expects.
int sign(int32_t value) {
    return (value > 0) - (value < 0);
}

struct CompareRow {
    const char* name;
    ItemShape a;
    ItemShape b;
    int expected; // sign of Compare(a, b)
};

// The keys apply in the order x, y, priority, cell before other kinds, solver. Many rows set a
// later key against the deciding one, as in the first, where x 1 beats x 2 despite a higher y and
// priority. The extreme rows fail if the comparison subtracts 32-bit values: INT32_MIN - INT32_MAX
// does not fit.
const CompareRow kCompareRows[] = {
    {"x first", {Kind::Static, 1, 9, 99, 9}, {Kind::Cell, 2, 0, 0, 0}, -1},
    {"x as unsigned", {Kind::Cell, 0, 0, 0, 0}, {Kind::Cell, 65535, 0, 0, 0}, -1},
    {"y next", {Kind::Cell, 5, 65535, -50, 0}, {Kind::Static, 5, 1, 50, 0}, 1},
    {"priority next", {Kind::Static, 5, 5, -128, 9}, {Kind::Cell, 5, 5, 129, 0}, -1},
    {"priority extremes", {Kind::Virtual, 5, 5, INT32_MIN, 0}, {Kind::Virtual, 5, 5, INT32_MAX, 0}, -1},
    {"cell before static", {Kind::Cell, 5, 5, 10, 100}, {Kind::Static, 5, 5, 10, -100}, -1},
    {"cell before ghost", {Kind::Cell, 5, 5, 10, 100}, {Kind::Ghost, 5, 5, 10, -100}, -1},
    {"cell before virtual", {Kind::Cell, 5, 5, 10, 100}, {Kind::Virtual, 5, 5, 10, -100}, -1},
    {"static and virtual by solver", {Kind::Static, 5, 5, 10, 2}, {Kind::Virtual, 5, 5, 10, 1}, 1},
    {"ghost and static by solver", {Kind::Ghost, 5, 5, 10, 0}, {Kind::Static, 5, 5, 10, 1}, -1},
    {"preview solver against a negative one",
     {Kind::Ghost, 5, 5, 10, INT32_MAX},
     {Kind::Static, 5, 5, 10, -5},
     1},
    {"solver extremes", {Kind::Static, 5, 5, 10, INT32_MIN}, {Kind::Static, 5, 5, 10, INT32_MAX}, -1},
    {"cells by solver", {Kind::Cell, 5, 5, 10, 3}, {Kind::Cell, 5, 5, 10, 3}, 0},
    {"equal statics", {Kind::Static, 5, 5, 10, 7}, {Kind::Static, 5, 5, 10, 7}, 0},
};

TEST(CompareWorldItems, TableInBothOrders) {
    for (const CompareRow& row : kCompareRows) {
        const auto a = makeItem(row.a);
        const auto b = makeItem(row.b);
        EXPECT_EQ(sign(CompareWorldItems(a.get(), b.get())), row.expected) << row.name;
        // Swapping the arguments must flip the sign, and a tie must stay 0.
        EXPECT_EQ(sign(CompareWorldItems(b.get(), a.get())), -row.expected) << row.name << " (swapped)";
    }
}

TEST(CompareWorldItems, IsAStrictWeakOrderOverEveryKind) {
    // Items that tie on position and priority, so that only kind and solver decide; a solver of
    // every sign and the preview's $7FFFFFFF.
    std::vector<std::unique_ptr<TWorldItem>> items;
    // Gives 4 kinds * 5 solvers * 2 priorities = 40 items, which the loops below try in all 64000
    // ordered triples.
    for (Kind kind : {Kind::Cell, Kind::Static, Kind::Ghost, Kind::Virtual})
        for (int32_t solver : {INT32_MIN, -1, 0, 1, INT32_MAX})
            for (int32_t priority : {-1, 0})
                items.push_back(makeItem({kind, 3, 4, priority, solver}));
    auto less = [](const TWorldItem* a, const TWorldItem* b) { return CompareWorldItems(a, b) < 0; };
    // Two items are equivalent when neither comes before the other. This relation must be
    // transitive as well, or a standard sort has undefined behaviour.
    auto equivalent = [&](const TWorldItem* a, const TWorldItem* b) { return !less(a, b) && !less(b, a); };
    for (const auto& a : items) {
        EXPECT_FALSE(less(a.get(), a.get()));
        for (const auto& b : items)
            for (const auto& c : items) {
                if (less(a.get(), b.get()) && less(b.get(), c.get())) {
                    EXPECT_TRUE(less(a.get(), c.get()));
                }
                if (equivalent(a.get(), b.get()) && equivalent(b.get(), c.get())) {
                    EXPECT_TRUE(equivalent(a.get(), c.get()));
                }
            }
    }

    // The list must not own its entries, because the vector above already does and they would be
    // freed twice.
    TWorldItemList list(false);
    // The fixed seed repeats the same shuffle from run to run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::vector<TWorldItem*> shuffled;
    for (const auto& item : items)
        shuffled.push_back(item.get());
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    for (TWorldItem* item : shuffled)
        list.Add(item);
    list.Sort();
    for (int32_t i = 1; i < list.Count(); ++i)
        EXPECT_LE(CompareWorldItems(list[i - 1], list[i]), 0) << i;
    // Priority -1 comes before 0, and within it cells come before the other kinds, so the first
    // item has to be a cell.
    EXPECT_EQ(list[0]->Kind(), TWorldItemKind::MapCell);
}

TEST(WorldItem, SettersMarkTheOwnerOnlyOnARealChange) {
    struct Row {
        const char* name;
        // The lambdas below capture nothing and so convert to this plain function pointer. They
        // narrow the int to the field's own type.
        void (*set)(TStaticItem&, int);
    };
    const Row rows[] = {
        {"TileID", [](TStaticItem& item, int v) { item.SetTileID(v); }},
        {"X", [](TStaticItem& item, int v) { item.SetX(uint16_t(v)); }},
        {"Y", [](TStaticItem& item, int v) { item.SetY(uint16_t(v)); }},
        {"Z", [](TStaticItem& item, int v) { item.SetZ(int8_t(v)); }},
        {"Hue", [](TStaticItem& item, int v) { item.SetHue(uint16_t(v)); }},
    };
    for (const Row& row : rows) {
        TCountingBlock block;
        TStaticItem item(&block);
        // A new static starts with 0 in the five fields tested, so this assignment changes
        // nothing. The block is new for each row, so a mark from an earlier row cannot leak in.
        row.set(item, 0);
        EXPECT_FALSE(block.Changed) << row.name << ": the value it already had";
        row.set(item, 7);
        EXPECT_TRUE(block.Changed) << row.name;
    }
    TStaticItem orphan;
    EXPECT_NO_FATAL_FAILURE(orphan.SetZ(5)); // no owner to mark
    EXPECT_EQ(orphan.Z(), 5);
}

TEST(WorldItem, HoldFlagsCountOneReferenceEach) {
    TCountingBlock block;
    TMapCell cell(&block);
    EXPECT_EQ(block.RefCount, 0) << "the constructor takes no reference";
    // The second call finds the flag already set and must not count again. Otherwise the single
    // release further down would leave a reference behind.
    cell.SetLocked(true);
    cell.SetLocked(true);
    EXPECT_EQ(block.RefCount, 1) << "locking twice adds one reference";
    cell.SetRetained(true);
    EXPECT_EQ(block.RefCount, 2);
    EXPECT_FALSE(block.Changed) << "hold flags are not a change";
    cell.SetLocked(false);
    cell.SetRetained(false);
    cell.SetRetained(false);
    EXPECT_EQ(block.RefCount, 0);
    // There is no reference left to remove, so this call tests the lower limit of the counter.
    block.RemoveRef();
    EXPECT_EQ(block.RefCount, 0) << "never below 0";

    cell.SetLocked(true);
    // Delete gives up the hold the lock had taken as well as marking the block.
    cell.Delete();
    EXPECT_FALSE(cell.Locked());
    EXPECT_FALSE(cell.Retained());
    EXPECT_EQ(block.RefCount, 0);
    EXPECT_TRUE(block.Changed) << "Delete marks the owner";
}

TEST(WorldItem, SetOwnerMovesOneReferencePerSetFlag) {
    struct Row {
        bool locked;
        bool retained;
        bool toNil;
        int32_t refB;
    };
    const Row rows[] = {
        {true, true, false, 2}, {true, false, false, 1}, {false, false, false, 0}, {true, true, true, 0}};
    for (const Row& row : rows) {
        TCountingBlock a, b;
        // Starting at 5 also exposes one release too many. From 0 the counter's lower limit would
        // hide it.
        a.RefCount = 5; // references of other items
        TStaticItem item;
        // The flags are set while there is no owner, so their references are first counted when
        // SetOwner attaches the item to a.
        item.SetLocked(row.locked);
        item.SetRetained(row.retained);
        item.SetOwner(&a);
        EXPECT_EQ(a.RefCount, 5 + int(row.locked) + int(row.retained));
        // Clears the mark before the move, so that the check below sees the effect of leaving a
        // and not of anything earlier.
        a.Changed = false;
        item.SetOwner(row.toNil ? nullptr : &b);
        EXPECT_EQ(a.RefCount, 5) << "only the moved item's references leave";
        EXPECT_EQ(b.RefCount, row.refB);
        EXPECT_TRUE(a.Changed);
        EXPECT_EQ(b.Changed, !row.toNil);

        a.Changed = b.Changed = false;
        // In the toNil row this passes null to an item that already has no owner, so the shortcut
        // is tried for null too.
        item.SetOwner(item.Owner());
        EXPECT_FALSE(a.Changed || b.Changed) << "the same owner changes nothing";
    }
}

TEST(MapCell, APreviewIsSeenByTheGettersButNeverWrittenOrCloned) {
    QByteArray record;
    // The cell record is three bytes, the tile number low byte first and then the signed height:
    // 34 12 F9 for 0x1234 and -7. The position is not in it and comes from the constructor
    // arguments.
    AppendU16(record, 0x1234);
    AppendU8(record, uint8_t(-7));
    TByteReader reader(record);
    TCountingBlock block;
    TMapCell cell(&block, &reader, 300, 400);
    EXPECT_EQ(cell.X(), 300);
    EXPECT_EQ(cell.Y(), 400);
    EXPECT_EQ(cell.TileID(), 0x1234);
    EXPECT_EQ(cell.Z(), -7);
    EXPECT_FALSE(block.Changed);

    cell.IsGhost = true;
    cell.GhostZ = 20;
    cell.GhostID = 0x99;
    // GetTileID and GetZ answer with the preview values while IsGhost is set. Write and Clone must
    // go on using the stored ones, or a preview would end up in the saved map.
    EXPECT_EQ(cell.GetTileID(), 0x99);
    EXPECT_EQ(cell.GetZ(), 20);

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    cell.Write(out);
    EXPECT_EQ(out.data(), record);
    EXPECT_EQ(cell.GetSize(), 3);

    const auto clone = cell.Clone();
    // The raw pointer borrows from clone, which has to stay alive for the checks below.
    const auto* copy = dynamic_cast<const TMapCell*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Owner(), nullptr);
    EXPECT_FALSE(copy->IsGhost);
    EXPECT_EQ(copy->GetTileID(), 0x1234);
    EXPECT_EQ(copy->GetZ(), -7);
    EXPECT_EQ(copy->X(), 300);
    EXPECT_EQ(copy->Y(), 400);
}

TEST(StaticItem, RecordRoundTripPlacesTheStaticInItsBlock) {
    struct Row {
        uint16_t blockX, blockY;
        uint8_t offsetX, offsetY;
        uint16_t x, y;
    };
    // A coordinate is block * 8 + offset, cut to 16 bits. For the first row 10 * 8 + 3 = 83 and 20
    // * 8 + 5 = 165. In the last, 8191 * 8 + 255 = 65783, which wraps to 247.
    const Row rows[] = {
        {10, 20, 3, 5, 83, 165},
        {10, 20, 9, 0, 89, 160},          // an offset of 8 or more leaves the block
        {8191, 8191, 255, 7, 247, 65535}, // word arithmetic wraps
    };
    for (const Row& row : rows) {
        const QByteArray record = BlockStaticBytes({{0x0ABC, row.offsetX, row.offsetY, -100, 0x8123}});
        TByteReader reader(record);
        TStaticItem item(nullptr, &reader, row.blockX, row.blockY);
        // The record takes seven bytes: two for the tile number, one each for the x offset, y
        // offset and height, and two for the hue.
        EXPECT_EQ(reader.Position(), 7);
        EXPECT_EQ(item.X(), row.x);
        EXPECT_EQ(item.Y(), row.y);
        EXPECT_EQ(item.TileID(), 0x0ABC);
        EXPECT_EQ(item.Z(), -100);
        EXPECT_EQ(item.Hue(), 0x8123);

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        item.Write(out);
        QByteArray expected = record;
        // Byte 2 is the x offset, so 9 is written as 1 and 255 as 7. The y offsets in the table
        // are below 8 and come back unchanged.
        expected[2] = char(row.offsetX % 8); // the record keeps X mod 8
        EXPECT_EQ(out.data(), expected);
    }
}

TEST(StaticItem, StaticsKeepTheirFieldsAndOwnStorageAcrossFreeingAndReuse) {
    // More statics than one slab holds, freed in shuffled order and made again, with a subclass
    // among them.
    const auto make = [](int32_t AValue) -> std::unique_ptr<TStaticItem> {
        // Every seventh value makes a ghost, which is then held and freed through a pointer to its
        // base class.
        auto item = AValue % 7 == 0 ? std::make_unique<TGhostTile>() : std::make_unique<TStaticItem>();
        item->SetTileID(AValue);
        item->SetX(uint16_t(AValue));
        item->SetHue(uint16_t(AValue));
        return item;
    };
    std::vector<std::unique_ptr<TStaticItem>> items;
    for (int32_t i = 0; i < 1500; ++i)
        items.push_back(make(i));
    std::mt19937 random(7);
    std::shuffle(items.begin(), items.end(), random);
    // Frees 800 of the 1500 shuffled statics, leaving scattered gaps. The next loop makes 1500
    // more, so 2200 are alive when the fields and addresses are checked.
    items.resize(700);
    for (int32_t i = 1500; i < 3000; ++i)
        items.push_back(make(i));

    std::vector<uintptr_t> starts;
    for (const auto& item : items) {
        // The tile number, x and hue were all set from one value below 3000, so they disagree if
        // another static has written over this one.
        EXPECT_EQ(item->X(), uint16_t(item->TileID()));
        EXPECT_EQ(item->Hue(), uint16_t(item->TileID()));
        starts.push_back(reinterpret_cast<uintptr_t>(item.get()));
    }
    // Once the addresses are sorted, comparing neighbours is enough to find an overlap between any
    // two items.
    std::sort(starts.begin(), starts.end());
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], sizeof(TStaticItem)) << "two statics overlap";
}

TEST(StaticItem, CloneCarriesTheRecordFieldsOnly) {
    TCountingBlock block;
    TStaticItem item(&block);
    // Needs more than 16 bits: the clone must keep 0x10005 whole, while the identity further down
    // is cut to 5.
    item.SetTileID(0x10005);
    item.SetX(1);
    item.SetY(2);
    item.SetZ(-3);
    item.SetHue(4);
    // These fields get values other than their defaults, so that copying any of them into the
    // clone would be noticed.
    item.SetLocked(true);
    item.CanBeEdited = true;
    item.Priority = 9;
    item.PriorityBonus = 2;
    item.PrioritySolver = 8;
    const auto clone = item.CloneStatic();
    EXPECT_EQ(clone->Owner(), nullptr);
    EXPECT_EQ(clone->TileID(), 0x10005);
    EXPECT_EQ(clone->X(), 1);
    EXPECT_EQ(clone->Y(), 2);
    EXPECT_EQ(clone->Z(), -3);
    EXPECT_EQ(clone->Hue(), 4);
    EXPECT_FALSE(clone->Locked() || clone->CanBeEdited);
    EXPECT_EQ(clone->Priority, 0);
    EXPECT_EQ(clone->PriorityBonus, 0);
    EXPECT_EQ(clone->PrioritySolver, 0);
    EXPECT_NE(dynamic_cast<TStaticItem*>(item.Clone().get()), nullptr);

    const TStaticIdentity identity = item.StaticIdentity();
    EXPECT_EQ(identity.X, 1);
    EXPECT_EQ(identity.Y, 2);
    EXPECT_EQ(identity.Z, -3);
    EXPECT_EQ(identity.TileID, 5) << "16 bits on the wire";
    EXPECT_EQ(identity.Hue, 4);
    item.SetLocked(false);
}

TEST(StaticItem, UpdatePrioritiesTable) {
    struct Row {
        bool background;
        uint8_t height;
        int8_t z;
        uint8_t bonus;
        int32_t priority;
    };
    // The bonus is one for not being Background plus one for a height above 0, and the priority is
    // z + bonus. The first row gives -3 + 2 = -1. The last gives 127 + 2 = 129, which a signed
    // 8-bit result could not hold.
    const Row rows[] = {
        {false, 5, -3, 2, -1},    {true, 5, -3, 1, -2},      {false, 0, -3, 1, -2},
        {true, 0, -128, 0, -128}, {false, 255, 127, 2, 129}, // 32-bit, never 8
    };
    for (const Row& row : rows) {
        TStaticTiledata tile;
        tile.Flags = row.background ? TileDataFlagMask(TTileDataFlag::Background) : 0;
        tile.Height = row.height;
        TStaticItem item;
        item.SetZ(row.z);
        item.UpdatePriorities(tile, -42);
        EXPECT_EQ(item.PriorityBonus, row.bonus);
        EXPECT_EQ(item.Priority, row.priority);
        EXPECT_EQ(item.PrioritySolver, -42);
    }
}

TEST(StaticTileTable, ANumberOutsideTheTableGivesTheZeroRecord) {
    std::array<TStaticTiledata, 2> tiles;
    tiles[1].Height = 9;
    tiles[1].Flags = TileDataFlagMask(TTileDataFlag::Background);
    const TStaticTileTable table(tiles);
    // The table hands out the caller's own record and not a copy, so the array must outlive the
    // table.
    EXPECT_EQ(&table.Get(1), &tiles[1]);
    // 2 is the first number past the end. Negative numbers need the same answer and must not be
    // used as an index.
    for (int32_t number : {2, 0x4000, INT32_MAX, -1, INT32_MIN}) {
        EXPECT_EQ(table.Get(number).Height, 0) << number;
        EXPECT_EQ(table.Get(number).Flags, 0u) << number;
    }
    EXPECT_EQ(TStaticTileTable().Get(0).Height, 0);

    TStaticItem item;
    item.SetTileID(70000);
    item.SetZ(10);
    item.UpdatePriorities(table.Get(item.GetTileID()), 0);
    // The zero record has no height and no Background flag, so the bonus is 1 and 10 + 1 = 11.
    EXPECT_EQ(item.Priority, 11) << "the zero record is not Background";
}

TEST(StaticTileTable, PriorityBonusAndTranslucencyAgreeWithTheRecords) {
    // Every combination of Background, Translucent and a height of 0, 1 or 255.
    std::array<TStaticTiledata, 12> tiles;
    size_t next = 0;
    for (uint64_t flags :
         {uint64_t(0), TileDataFlagMask(TTileDataFlag::Background),
          TileDataFlagMask(TTileDataFlag::Translucent),
          TileDataFlagMask(TTileDataFlag::Background) | TileDataFlagMask(TTileDataFlag::Translucent)})
        for (uint8_t height : {0, 1, 255}) {
            tiles[next].Flags = flags;
            tiles[next++].Height = height;
        }
    const TStaticTileTable table(tiles);
    // Runs from -2 to 13, two numbers beyond either end of the 12 records, so both routes are also
    // compared where the zero record applies.
    for (int32_t number = -2; number < int32_t(tiles.size()) + 2; ++number) {
        TStaticItem fromRecord;
        TStaticItem fromTable;
        for (TStaticItem* item : {&fromRecord, &fromTable}) {
            item->SetTileID(number);
            item->SetZ(-5);
        }
        fromRecord.UpdatePriorities(table.Get(number), 3);
        // This overload takes the table and looks up the item's own number, while the one above is
        // given the record. Both must lead to the same bonus and priority.
        fromTable.UpdatePriorities(table, 3);
        EXPECT_EQ(fromTable.PriorityBonus, fromRecord.PriorityBonus) << number;
        EXPECT_EQ(fromTable.Priority, fromRecord.Priority) << number;
        EXPECT_EQ(fromTable.PrioritySolver, 3) << number;
        EXPECT_EQ(table.Translucent(number), table.Get(number).HasFlag(TTileDataFlag::Translucent)) << number;
    }
}

TEST(VirtualTile, IsItsOwnKindWithoutARecordForm) {
    TVirtualTile tile;
    EXPECT_EQ(tile.Kind(), TWorldItemKind::Virtual);
    // A ghost reports the kind Static, so code that must tell it from a plain static cannot rely
    // on Kind.
    EXPECT_EQ(TGhostTile().Kind(), TWorldItemKind::Static);
    EXPECT_THROW(tile.Clone(), std::logic_error);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_THROW(tile.Write(out), std::logic_error);
}

// Reads the item from its destroy handler, as the draw list does.
struct DestroyWatcher {
    std::vector<std::pair<TWorldItemKind, uint16_t>> seen;
    void OnDestroyed(TMulBlock* ABlock) {
        // The event passes the base block type. The cast holds because this handler is registered
        // on world items only.
        auto* item = static_cast<TWorldItem*>(ABlock);
        seen.emplace_back(item->Kind(), item->X());
        // Releases the lock from inside the handler, so the item must still know its owner at that
        // moment for the count to drop.
        item->SetLocked(false);
    }
};

TEST(WorldItem, DestroyHandlersSeeTheWholeItemAndMayReleaseItsHold) {
    // The watcher and the block are declared outside the scope of the list, because destroying the
    // list still calls the one and releases references on the other.
    DestroyWatcher watcher;
    TCountingBlock block;
    {
        TWorldItemList list; // owning
        list.Add(std::make_unique<TMapCell>(&block, nullptr, 1, 0));
        list.Add(std::make_unique<TGhostTile>(&block));
        list.Add(std::make_unique<TVirtualTile>(&block));
        for (TWorldItem* item : list) {
            item->SetLocked(true);
            item->OnDestroy->RegisterEvent({&watcher, &DestroyWatcher::OnDestroyed});
        }
        EXPECT_EQ(block.RefCount, 3);
        // Destroys the ghost at once, so it is the first entry seen. The cell and the virtual tile
        // follow in list order when the scope ends.
        list.Delete(1);
        ASSERT_EQ(watcher.seen.size(), 1u);
        EXPECT_EQ(list.Count(), 2);
    }
    ASSERT_EQ(watcher.seen.size(), 3u);
    EXPECT_EQ(watcher.seen[0].first, TWorldItemKind::Static);
    EXPECT_EQ(watcher.seen[1], std::make_pair(TWorldItemKind::MapCell, uint16_t(1)));
    EXPECT_EQ(watcher.seen[2].first, TWorldItemKind::Virtual);
    // The three locks were released by the handler alone, one for each destroyed item.
    EXPECT_EQ(block.RefCount, 0);
}

TEST(ItemList, OnlyAnOwningListFreesWhatLeavesIt) {
    // Declared first and therefore destroyed last. The items still alive at the end of the test
    // call it as they go.
    DestroyWatcher watcher;
    auto watched = [&](uint16_t x) {
        auto item = std::make_unique<TStaticItem>();
        item->SetX(x);
        item->OnDestroy->RegisterEvent({&watcher, &DestroyWatcher::OnDestroyed});
        return item;
    };
    TStaticItemList owning;
    TStaticItemList naming(false);
    auto a = watched(1), b = watched(2), c = watched(3);
    // The addresses are taken before the moves below, which leave a, b and c empty but do not
    // relocate the items.
    TStaticItem *pa = a.get(), *pb = b.get(), *pc = c.get();
    for (TStaticItem* item : {pa, pb, pc})
        naming.Add(item);
    owning.Add(std::move(a));
    owning.Add(std::move(b));
    owning.Add(std::move(c));

    // Removing one entry and clearing the rest only drops pointers here. The items stay with the
    // owning list and no destroy event may fire.
    naming.Remove(pb);
    naming.Clear();
    EXPECT_TRUE(watcher.seen.empty());

    EXPECT_EQ(owning.Remove(pb), 1);
    // The entry has left the list, so the same pointer is no longer found and the result is -1
    // instead of an index.
    EXPECT_EQ(owning.Remove(pb), -1);
    // Extract takes the item out without destroying it and passes ownership to the caller. That is
    // why the watcher has still seen just one item, the removed one with x 2.
    std::unique_ptr<TStaticItem> extracted = owning.Extract(pa);
    EXPECT_EQ(extracted.get(), pa);
    EXPECT_EQ(owning.Count(), 1);
    EXPECT_EQ(owning[0], pc);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].second, 2);
}

} // namespace
