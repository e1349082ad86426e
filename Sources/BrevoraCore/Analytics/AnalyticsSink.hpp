#pragma once

#include "BrevoraCore/Analytics/AnalyticsEvent.hpp"

namespace brevora {

// Where the parts of the application that only report events send them; they see nothing else of the client.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // Main thread only.
    virtual void capture(const AnalyticsEvent& event) = 0;
};

} // namespace brevora
