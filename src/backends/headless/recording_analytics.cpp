#include "backends/headless/recording_analytics.h"

namespace Tessel::Platform::Headless {

void RecordingAnalytics::Report(const AnalyticsEvent& event) {
    events_.push_back(event);
}

} // namespace Tessel::Platform::Headless
