#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brevora {

// Breaks cues into balanced lines for the exercise view, measured in the cue font (18 pt regular), and remembers
// the lines of recent cues. The memory is emptied whole once it holds 65 cues, never trimmed. Main thread only.
class OverlayCueMetrics {
public:
    using Width = std::function<double(std::string_view)>;

    static constexpr double maxWidth = 456;
    static constexpr std::size_t emptiedAt = 65;

    // Measures with the cue font.
    OverlayCueMetrics();
    explicit OverlayCueMetrics(Width width) : width_(std::move(width)) {}

    // The one the overlay's views share.
    static OverlayCueMetrics& shared();

    std::vector<std::string> lines(const std::string& cue);
    // As many balanced lines as the text needs within maxWidth, remembered with the cues.
    std::vector<std::string> block(const std::string& text, double maxWidth);
    double width(std::string_view text) const { return width_(text); }
    std::size_t remembered() const { return cache_.size(); }

private:
    Width width_;
    std::unordered_map<std::string, std::vector<std::string>> cache_;
};

} // namespace brevora
