#pragma once

#include <string>
#include <vector>

#include "Brevora/Services/Announcer.hpp"

namespace brevora {

// An announcer that keeps what it was asked to say.
class RecordingAnnouncer final : public Announcer {
public:
    std::vector<std::string> announced;
    void announce(const std::string& text) override { announced.push_back(text); }
};

} // namespace brevora
