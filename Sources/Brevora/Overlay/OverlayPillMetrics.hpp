#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "BrevoraCore/Overlay/ChoiceRowLayout.hpp"

namespace brevora {

// Lays out rows of choice pills from their labels measured in the pill font (15 pt medium), remembering each
// label's width. The labels are a small closed vocabulary, so the memory needs no bound. Main thread only.
class OverlayPillMetrics {
public:
    using Width = std::function<double(const std::string&)>;

    // Measures with the pill font.
    OverlayPillMetrics();
    explicit OverlayPillMetrics(Width width) : width_(std::move(width)) {}

    static OverlayPillMetrics& shared();

    ChoiceRowLayout layout(const std::vector<std::string>& labels, bool cancel);
    // A label's width rounded up to whole points, plus one.
    double labelWidth(const std::string& label);

private:
    Width width_;
    std::unordered_map<std::string, double> widths_;
};

} // namespace brevora
