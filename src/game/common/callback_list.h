// The subscriber lists of the economy's systems: bars and pop-ups subscribe a callback when they
// appear and unsubscribe it, by the subscription they were given, before they go away.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Tessel::Game::Common {

// Names one subscribed callback; 0 never names one.
struct Subscription {
    std::uint64_t id = 0;
    bool operator==(const Subscription&) const = default;
};

// Callbacks are called synchronously, in subscription order. A callback may subscribe or
// unsubscribe while the list is being called: one removed then is not called any more (its owner
// may be gone), and one added then is first called by the next call.
template <class... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    Subscription Add(Callback callback) {
        const Subscription subscription{nextId_++};
        entries_.push_back(Entry{subscription, std::move(callback)});
        return subscription;
    }

    // Does nothing for a subscription that is not in the list.
    void Remove(Subscription subscription) {
        for (Entry& entry : entries_) {
            if (entry.subscription == subscription) {
                entry.subscription = Subscription{};
            }
        }
        if (calling_ == 0) {
            Compact();
        }
    }

    void Call(Args... args) {
        ++calling_;
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (entries_[i].subscription.id == 0) {
                continue;
            }
            // A copy, so that the list may grow or the callback be removed while it runs.
            const Callback callback = entries_[i].callback;
            callback(args...);
        }
        if (--calling_ == 0) {
            Compact();
        }
    }

private:
    struct Entry {
        Subscription subscription; // 0 once removed
        Callback callback;
    };

    void Compact() {
        std::erase_if(entries_, [](const Entry& entry) { return entry.subscription.id == 0; });
    }

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int calling_ = 0; // nesting depth of Call
};

} // namespace Tessel::Game::Common
