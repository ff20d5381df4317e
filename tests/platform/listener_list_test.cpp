/*
 * Exercises the listener list through a plain int type, so that order and membership can be
 * compared as vectors. Items() shows the order of registration, while TellReversed walks the same
 * entries from the newest to the oldest.
 */
#include "platform/listener_list.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ListenerList, RegistersEachOnceAndTellsTheLastFirst) {
    TListenerList<int> list;
    list.Add(1);
    list.Add(2);
    list.Add(1);
    list.Add(3);
    EXPECT_EQ(list.Items(), (std::vector<int>{1, 2, 3}));
    list.Remove(2);
    // Removing a value that was not registered changes nothing.
    list.Remove(4);
    EXPECT_EQ(list.Items(), (std::vector<int>{1, 3}));

    std::vector<int> told;
    list.TellReversed([&told](int AListener) { told.push_back(AListener); });
    EXPECT_EQ(told, (std::vector<int>{3, 1}));
}

TEST(ListenerList, TellsFromACopyAndStopsWhenAskedTo) {
    TListenerList<int> list;
    for (int listener : {1, 2, 3})
        list.Add(listener);

    // Each one told removes itself and registers another: those told are still the first three.
    std::vector<int> told;
    list.TellReversed([&](int AListener) {
        told.push_back(AListener);
        list.Remove(AListener);
        // The list goes from {1, 2, 3} to {1, 2, 13}, {1, 13, 12} and {13, 12, 11}.
        list.Add(AListener + 10);
    });
    EXPECT_EQ(told, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.Items(), (std::vector<int>{13, 12, 11}));

    told.clear();
    // The second callable is the condition for going on: once two are told it gives false, and 13
    // is left out.
    list.TellReversed([&told](int AListener) { told.push_back(AListener); },
                      [&told] { return told.size() < 2; });
    EXPECT_EQ(told, (std::vector<int>{11, 12}));
}

} // namespace
