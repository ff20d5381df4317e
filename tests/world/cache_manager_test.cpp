/*
 * Drives a cache whose nodes form a chain and compares the chain, the order of events and the size
 * with written expectations. A store or a hit puts its key first, and a store reuses the last
 * node, evicting what that node holds. TTracked objects belong to the cache and log when they are
 * freed; TPinnable objects belong to the test and can refuse to leave, which makes the chain grow.
 * Both write to an event list that has to outlive them, and chain() and joined() turn the results
 * into comparable text.
 */
#include "support/capture_log_channel.h"
#include "world/cache_manager.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What happened to the cached objects, in order: "n3" notified, "f3" freed, "r3" told
// RemoveFromCache.
using TEvents = std::vector<std::string>;

// A plain cached object: the cache frees it.
struct TTracked {
    int32_t key;
    TEvents* events;
    ~TTracked() { events->push_back("f" + std::to_string(key)); }
};

std::unique_ptr<TTracked> tracked(int32_t AKey, TEvents* AEvents) {
    return std::unique_ptr<TTracked>(new TTracked{AKey, AEvents});
}

// A cached object that takes part in its eviction; the test owns it.
struct TPinnable : ICacheable {
    int32_t key;
    TEvents* events;
    // While set, the object refuses eviction, and a store that meets it in the last node has to
    // grow the chain.
    bool pinned = false;
    TPinnable(int32_t AKey, TEvents* AEvents) : key(AKey), events(AEvents) {}
    bool CanBeRemoved() override { return !pinned; }
    void RemoveFromCache() override { events->push_back("r" + std::to_string(key)); }
};

// The chain as keys from first to last, "-" for an empty node.
template <class T> std::string chain(const TCacheManager<T>& ACache) {
    std::string text;
    // A null node makes Iterate begin at the first node; it returns false after the last.
    const typename TCacheManager<T>::TNode* node = nullptr;
    while (ACache.Iterate(node)) {
        if (!text.empty())
            text += ' ';
        text += node->Object() ? std::to_string(node->Key()) : "-";
    }
    return text;
}

std::string joined(const TEvents& AEvents) {
    std::string text;
    for (const std::string& event : AEvents)
        text += (text.empty() ? "" : " ") + event;
    return text;
}

struct SequenceRow {
    const char* name;
    int32_t size;
    // S<k> stores key k, L<k> looks it up, R<k> removes it, G<n> grows to n nodes.
    const char* operations;
    const char* chain;
    const char* events;
};

// In the first row the stores give "3 2 1", the lookup gives "1 3 2", and storing 4 takes the last
// node, so 2 is evicted. Removal empties a node where it stands, without a notification: R2 turns
// "3 2 1" into "3 - 1". The next store still takes the last node and evicts 1, although an empty
// one is available.
const SequenceRow kSequences[] = {
    {"a lookup saves its key", 3, "S1 S2 S3 L1 S4", "4 1 3", "n2 f2"},
    {"empty nodes first", 3, "S1 S2", "2 1 -", ""},
    {"a missed lookup moves nothing", 3, "S1 S2 S3 L9 S4", "4 3 2", "n1 f1"},
    {"the last node even when an emptied one is higher up", 3, "S1 S2 S3 R2 S4", "4 3 -", "f2 n1 f1"},
    {"an emptied last node evicts nothing", 3, "S1 S2 S3 R1 S4", "4 3 2", "f1"},
    {"removing an absent key", 2, "S1 R9 R1 R1", "- -", "f1"},
    {"a replacement in a full cache still evicts", 3, "S1 S2 S3 L1 R3 S3", "3 1 -", "f3 n2 f2"},
    {"eviction follows the lookups", 4, "S1 S2 S3 S4 L2 L1 L4 L3 L2 S5 S6", "6 5 2 3", "n1 f1 n4 f4"},
    {"the grow step appends empty nodes", 2, "S1 S2 G4", "2 1 - -", ""},
    {"stores use the grown nodes first", 2, "S1 S2 G4 S3 S4 S5", "5 4 3 2", "n1 f1"},
    {"growing to a smaller size changes nothing", 3, "S1 G2 G3", "1 - -", ""},
};

TEST(CacheManager, AccessSequences) {
    for (const SequenceRow& row : kSequences) {
        // Outside the cache's scope, because the objects still held log here when the cache is
        // destroyed.
        TEvents events;
        {
            TCacheManager<TTracked> cache(row.size, "TTracked");
            cache.OnRemoveObject = [&](TTracked* AObject) {
                events.push_back("n" + std::to_string(AObject->key));
            };
            std::istringstream operations(row.operations);
            std::string operation;
            while (operations >> operation) {
                const int32_t value = std::stoi(operation.substr(1));
                TTracked* found = nullptr;
                switch (operation[0]) {
                case 'S':
                    cache.Store(value, tracked(value, &events));
                    break;
                case 'L':
                    if (cache.Lookup(value, found)) {
                        EXPECT_EQ(found->key, value) << row.name;
                    }
                    break;
                case 'R':
                    cache.RemoveKey(value);
                    break;
                case 'G':
                    cache.Grow(value);
                    break;
                }
            }
            EXPECT_EQ(chain(cache), row.chain) << row.name;
            EXPECT_EQ(joined(events), row.events) << row.name;
            const std::string expectedChain = row.chain;
            // The text has one space fewer than nodes: "4 1 3" has two spaces, so the size is 3.
            EXPECT_EQ(cache.Size(), int32_t(std::count(expectedChain.begin(), expectedChain.end(), ' ') + 1))
                << row.name;
            cache.OnRemoveObject = nullptr;
        }
    }
}

TEST(CacheManager, AMissLeavesTheOutParameterAndTheEmptyKeyNeverHits) {
    TEvents events;
    TCacheManager<TTracked> cache(3, "TTracked");
    cache.Store(5, tracked(5, &events));
    // A real object instead of null, so that a miss which resets the pointer would be noticed as
    // well.
    TTracked sentinel{0, &events};
    TTracked* found = &sentinel;
    EXPECT_FALSE(cache.Lookup(6, found));
    EXPECT_FALSE(cache.Lookup(-1, found)) << "an empty node is not a hit";
    EXPECT_EQ(found, &sentinel);
    EXPECT_EQ(chain(cache), "5 - -");
    EXPECT_TRUE(cache.Lookup(5, found));
    EXPECT_EQ(found->key, 5);
}

class CacheGrowth : public ::testing::Test {
protected:
    // The log channel shares the message list with the fixture, so the tests can read what the
    // cache logged.
    void SetUp() override { InitializeLogger(std::make_unique<CaptureLogChannel>(messages)); }
    void TearDown() override { FinalizeLogger(); }

    TPinnable* make(int32_t AKey) {
        objects.push_back(std::make_unique<TPinnable>(AKey, &events));
        return objects.back().get();
    }
    int growthMessages() const {
        int count = 0;
        for (const TLogMessage& message : *messages)
            if (message.text == QStringLiteral("Cache growing (TCacheManager$TMaterial)")) {
                EXPECT_EQ(message.classes, LogClasses({2}));
                ++count;
            }
        return count;
    }

    std::shared_ptr<std::vector<TLogMessage>> messages = std::make_shared<std::vector<TLogMessage>>();
    TEvents events;
    // Owns the objects the cache only points to. As a fixture member it outlives the cache, which
    // is local to each test body.
    std::vector<std::unique_ptr<TPinnable>> objects;
};

TEST_F(CacheGrowth, AnObjectInUseDoublesTheChainInsteadOfLeaving) {
    TCacheManager<TPinnable> cache(2, "TMaterial");
    cache.OnRemoveObject = [&](TPinnable* AObject) { events.push_back("n" + std::to_string(AObject->key)); };
    TPinnable* first = make(1);
    first->pinned = true;
    cache.Store(1, first);
    cache.Store(2, make(2));
    // The chain is "2 1" and its last object is pinned, so the size doubles from 2 to 4 and
    // nothing is evicted.
    cache.Store(3, make(3));
    EXPECT_EQ(cache.Size(), 4);
    EXPECT_EQ(chain(cache), "3 2 1 -") << "new entry, the others, the kept object, Size - 1 empty nodes";
    EXPECT_EQ(growthMessages(), 1);
    EXPECT_TRUE(events.empty()) << "growth notifies nothing";
    TPinnable* found = nullptr;
    ASSERT_TRUE(cache.Lookup(1, found));
    EXPECT_EQ(found, first);
    EXPECT_EQ(chain(cache), "1 3 2 -");

    // Key 4 takes the empty last node, which gives "4 1 3 2"; key 5 then evicts 2. The earlier
    // lookup moved key 1 away from the end, so its pin is not tested here.
    cache.Store(4, make(4));
    cache.Store(5, make(5));
    EXPECT_EQ(chain(cache), "5 4 1 3");
    EXPECT_EQ(joined(events), "n2 r2") << "an evictable ICacheable is notified, then told, never freed";
    events.clear();

    // Pinned and last again: a second growth keeps it behind the four others.
    cache.Store(6, make(6));
    EXPECT_EQ(joined(events), "n3 r3");
    cache.Store(7, make(7));
    EXPECT_EQ(cache.Size(), 8);
    EXPECT_EQ(chain(cache), "7 6 5 4 1 - - -");
    EXPECT_EQ(growthMessages(), 2);

    first->pinned = false;
    events.clear();
    // Keys 8, 9 and 10 use up the three empty nodes. Key 11 then finds key 1 last and no longer
    // pinned, so it is evicted and the size stays 8.
    for (int32_t key = 8; key <= 11; ++key)
        cache.Store(key, make(key));
    EXPECT_EQ(chain(cache), "11 10 9 8 7 6 5 4");
    EXPECT_EQ(joined(events), "n1 r1");
    cache.OnRemoveObject = nullptr;
}

TEST_F(CacheGrowth, LayoutAfterAGrowthOfALargerChain) {
    TCacheManager<TPinnable> cache(4, "TMaterial");
    TPinnable* first = make(1);
    first->pinned = true;
    // Four keys fill the chain and the fifth meets the pinned key 1 at the end. The new entry goes
    // first, the kept object goes behind the others, and 4 - 1 = 3 empty nodes follow.
    for (int32_t key = 1; key <= 5; ++key)
        cache.Store(key, key == 1 ? first : make(key));
    EXPECT_EQ(chain(cache), "5 4 3 2 1 - - -");
    EXPECT_TRUE(events.empty());
}

TEST(CacheManager, DestroyDiscardsEveryHeldObjectWithNotification) {
    TEvents events;
    {
        TCacheManager<TTracked> cache(4, "TTracked");
        for (int32_t key : {1, 2, 3})
            cache.Store(key, tracked(key, &events));
        cache.OnRemoveObject = [&](TTracked* AObject) {
            events.push_back("n" + std::to_string(AObject->key));
        };
    }
    EXPECT_EQ(joined(events), "n3 f3 n2 f2 n1 f1") << "in chain order";

    events.clear();
    {
        TCacheManager<TTracked> cache(2, "TTracked");
        cache.OnRemoveObject = [&](TTracked* AObject) {
            events.push_back("n" + std::to_string(AObject->key));
        };
        cache.Store(1, tracked(1, &events));
        // Without a handler the destructor still frees the object but reports nothing, hence "f1"
        // with no "n1".
        cache.OnRemoveObject = nullptr; // as the landscape does before it frees its cache
    }
    EXPECT_EQ(joined(events), "f1");
}

TEST(CacheManager, ANotificationThatFailsStillReleasesTheObject) {
    TEvents events;
    TCacheManager<TTracked> cache(2, "TTracked");
    cache.Store(1, tracked(1, &events));
    cache.Store(2, tracked(2, &events));
    cache.OnRemoveObject = [](TTracked*) { throw std::runtime_error("send failed"); };
    // Storing 3 evicts 1, whose notification throws. The exception reaches the caller, yet object
    // 1 is freed and key 3 is already in the chain, so the cache stays usable.
    EXPECT_THROW(cache.Store(3, tracked(3, &events)), std::runtime_error);
    EXPECT_EQ(joined(events), "f1");
    EXPECT_EQ(chain(cache), "3 2");
    // Destruction notifies too, so the throwing handler has to go before the cache does.
    cache.OnRemoveObject = nullptr;
}

TEST(CacheManager, AKeyStoredTwiceIsFoundOnceAndRemovedEverywhere) {
    // Callers never do this; the index must still agree with the chain.
    TEvents events;
    TCacheManager<TTracked> cache(4, "TTracked");
    cache.Store(7, tracked(7, &events));
    cache.Store(8, tracked(8, &events));
    // The second object carries 70 so that the events can tell it from the first, although both
    // are stored under key 7.
    cache.Store(7, tracked(70, &events));
    TTracked* found = nullptr;
    ASSERT_TRUE(cache.Lookup(7, found));
    EXPECT_EQ(found->key, 70) << "the first in chain order";
    // The chain is "7 8 7 -" here. Both nodes with key 7 are emptied in chain order, 70 before 7,
    // and key 8 keeps its place.
    cache.RemoveKey(7);
    EXPECT_EQ(chain(cache), "- 8 - -");
    EXPECT_EQ(joined(events), "f70 f7");
    EXPECT_FALSE(cache.Lookup(7, found));
}

} // namespace
