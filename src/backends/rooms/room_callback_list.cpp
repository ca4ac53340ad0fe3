/*
 * Adds and removes listeners while Tell() may be walking targets_ by index: during a notice a
 * removal only nulls its slot, so no other listener shifts and is skipped.
 */
#include "backends/rooms/room_callback_list.h"

#include <algorithm>

namespace Tessel::Platform::Rooms {

void RoomCallbackList::Add(RoomCallbacks& target) {
    if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end()) {
        targets_.push_back(&target);
    }
}

void RoomCallbackList::Remove(RoomCallbacks& target) {
    const auto found = std::find(targets_.begin(), targets_.end(), &target);
    if (found == targets_.end()) {
        return;
    }
    if (depth_ > 0) {
        *found = nullptr;
    } else {
        targets_.erase(found);
    }
}

RoomCallbackList::Telling::~Telling() {
    // Notices can nest, so slots are erased only when the outermost ends and no loop still holds
    // an index.
    if (--list_.depth_ == 0) {
        std::erase(list_.targets_, nullptr);
    }
}

} // namespace Tessel::Platform::Rooms
