// Events that other objects add actions to: a button's click, a pop-up's opening and closing, a
// slider's new value. Actions run in the order they were added.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Tessel::Core {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint32_t;

    ListenerId AddListener(Listener listener) {
        const ListenerId id = nextId_++;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    bool IsEmpty() const { return listeners_.empty(); }

    // Runs the actions as they were when the call began: one added during the call runs from
    // the next call on, and one removed during it still runs this time. An action may destroy
    // what owns the event, since the call works on its own copy of the list.
    void Invoke(Args... args) const {
        if (listeners_.empty()) {
            return;
        }
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& entry : snapshot) {
            entry.listener(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };

    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

} // namespace Tessel::Core
