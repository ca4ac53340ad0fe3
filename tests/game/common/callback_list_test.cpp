/*
 * Covers a callback list that changes between calls and in the middle of one. The callbacks write
 * to a local record captured by reference, so its contents show which of them ran and in what
 * order.
 */
#include "game/common/callback_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Common {
namespace {

using ::testing::ElementsAre;

TEST(CallbackList, CallsInSubscriptionOrderAndNeverAfterRemoval) {
    CallbackList<int> list;
    std::vector<std::string> calls;
    list.Add([&](int value) { calls.push_back("a" + std::to_string(value)); });
    const Subscription b =
        list.Add([&](int value) { calls.push_back("b" + std::to_string(value)); });
    list.Add([&](int value) { calls.push_back("c" + std::to_string(value)); });

    list.Call(1);
    list.Remove(b);
    // Removing the same subscription twice must do nothing more, and must not take a neighbour
    // such as "c" with it.
    list.Remove(b);
    list.Call(2);

    EXPECT_THAT(calls, ElementsAre("a1", "b1", "c1", "a2", "c2"));
}

TEST(CallbackList, ACallbackRemovedDuringACallIsSkippedAndOneAddedWaitsForTheNextCall) {
    CallbackList<> list;
    std::vector<std::string> calls;
    // Declared before the callback that captures it; the callback reads it when it runs, after the
    // real subscription has been assigned.
    Subscription second;
    list.Add([&] {
        calls.push_back("first");
        list.Remove(second);
        list.Add([&] { calls.push_back("added"); });
    });
    second = list.Add([&] { calls.push_back("second"); });

    list.Call();
    EXPECT_THAT(calls, ElementsAre("first"));

    calls.clear();
    list.Call();
    EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST(CallbackList, ACallbackMayRemoveItselfWhileItRuns) {
    CallbackList<> list;
    int calls = 0;
    Subscription self;
    self = list.Add([&] {
        ++calls;
        list.Remove(self);
    });

    list.Call();
    list.Call();

    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace Tessel::Game::Common
