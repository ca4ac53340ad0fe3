// The listeners of a room layer. They are told in the order they were added; one removed while a
// notice is being told hears no later one, and one added meanwhile hears from the next notice on.
#pragma once

#include "platform/room_layer.h"

#include <cstddef>
#include <vector>

namespace Tessel::Platform::Rooms {

class RoomCallbackList {
public:
    // Adding a listener twice keeps it once.
    void Add(RoomCallbacks& target);
    void Remove(RoomCallbacks& target);

    // Calls `notice(listener)` for every listener.
    template <typename Notice>
    void Tell(const Notice& notice) {
        const std::size_t count = targets_.size();
        const Telling telling(*this);
        for (std::size_t index = 0; index < count; ++index) {
            if (RoomCallbacks* target = targets_[index]) {
                notice(*target);
            }
        }
    }

private:
    // Marks a notice in progress; removals wait for the outermost one to end.
    class Telling {
    public:
        explicit Telling(RoomCallbackList& list) : list_(list) { ++list_.depth_; }
        ~Telling();
        Telling(const Telling&) = delete;
        Telling& operator=(const Telling&) = delete;

    private:
        RoomCallbackList& list_;
    };

    std::vector<RoomCallbacks*> targets_; // a removed listener is null until the notice ends
    int depth_ = 0;                       // notices in progress
};

} // namespace Tessel::Platform::Rooms
