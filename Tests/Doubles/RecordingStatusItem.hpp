#pragma once

#include <string>
#include <vector>

#include "Brevora/Shell/StatusItem.hpp"

namespace brevora {

// A status item that keeps what it was asked.
class RecordingStatusItem final : public StatusItem {
public:
    std::vector<std::string> calls;
    void showPauseCallout(Date until) override {
        calls.push_back("pause callout until " + std::to_string(until.secondsSinceReference));
    }
    void closePauseCallout() override { calls.push_back("close callout"); }
    void cancelMenu() override { calls.push_back("cancel menu"); }
};

} // namespace brevora
