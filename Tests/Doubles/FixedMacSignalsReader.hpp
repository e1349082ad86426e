#pragma once

#include <vector>

#include "Brevora/Services/MacSignalsReader.hpp"

namespace brevora {

// A reader that gives what a test staged, and counts how often it was asked.
class FixedMacSignalsReader final : public MacSignalsReader {
public:
    MacSignals staged = MacSignals::atTheDesk;
    int reads = 0;

    MacSignals sampleWithoutMicrophone() override {
        ++reads;
        auto desk = staged;
        desk.micCaptures.clear();
        return desk;
    }
    std::vector<MicCapture> micCaptures() override {
        ++reads;
        return staged.micCaptures;
    }
};

} // namespace brevora
