/*
 * Checks what RoomCallbackList does when it is changed while Tell is running through it.
 * NamedListener writes its name into a shared vector and then runs whenTold, which lets the first
 * listener remove and add others in the middle of a notice.
 */
#include "backends/rooms/room_callback_list.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace Tessel::Platform::Rooms {
namespace {

// Notes its name when told; may act on the list while it is told.
class NamedListener final : public RoomCallbacks {
public:
    NamedListener(std::string name, std::vector<std::string>& heard)
        : name_(std::move(name)), heard_(heard) {}

    void OnJoinedRoom() override {
        heard_.push_back(name_);
        if (whenTold) {
            whenTold();
        }
    }

    std::function<void()> whenTold;

private:
    std::string name_;
    std::vector<std::string>& heard_;
};

TEST(RoomCallbackListTest, AListenerRemovedDuringANoticeHearsNoLaterOneAndANewOneWaitsForTheNext) {
    std::vector<std::string> heard;
    RoomCallbackList list;
    NamedListener first("first", heard);
    NamedListener second("second", heard);
    NamedListener third("third", heard);
    NamedListener late("late", heard);
    list.Add(first);
    list.Add(second);
    list.Add(third);
    // Although added twice, first is told once in each notice, as the expected lists show.
    list.Add(first);
    first.whenTold = [&] {
        list.Remove(second);
        list.Add(late);
        // Clears itself so that the second notice changes nothing. It comes last because the
        // assignment destroys the lambda that is running.
        first.whenTold = nullptr;
    };

    const auto tellJoined = [](RoomCallbacks& target) { target.OnJoinedRoom(); };
    list.Tell(tellJoined);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));
    heard.clear();
    list.Tell(tellJoined);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "late"}));
}

} // namespace
} // namespace Tessel::Platform::Rooms
