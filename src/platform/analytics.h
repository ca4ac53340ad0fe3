// The analytics service: standard events of play and of the shops, reported and forgotten.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Tessel::Platform {

enum class AnalyticsEventType {
    LevelStart,       // a level began
    LevelComplete,    // a level was won
    LevelFail,        // a level was lost
    LevelQuit,        // the player left a level
    ItemSpent,        // a currency was spent on an item
    ItemAcquired,     // an item was gained
    StoreOpened,      // a shop was opened
    StoreItemClick,   // an item of a shop was looked at
    FirstInteraction, // the player's first action on a screen
};

struct AnalyticsEvent {
    AnalyticsEventType type = AnalyticsEventType::LevelStart;
    std::string name; // the level, item or store the event is about
    std::vector<std::pair<std::string, std::string>> parameters; // in the order given
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void Report(const AnalyticsEvent& event) = 0;
};

} // namespace Tessel::Platform
