// An analytics service that sends nothing and keeps every event reported, in order, for tests.
#pragma once

#include "platform/analytics.h"

#include <vector>

namespace Tessel::Platform::Headless {

class RecordingAnalytics final : public Analytics {
public:
    void Report(const AnalyticsEvent& event) override;

    const std::vector<AnalyticsEvent>& Events() const { return events_; } // in order
    void Clear() { events_.clear(); }

private:
    std::vector<AnalyticsEvent> events_;
};

} // namespace Tessel::Platform::Headless
