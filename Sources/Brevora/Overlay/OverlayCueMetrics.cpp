/*
 * Measures text in one font and remembers how it was broken into lines, so a repeated text is not
 * balanced again. Cues and blocks share one map and one limit.
 */
#include "Brevora/Overlay/OverlayCueMetrics.hpp"

#include <QFontMetricsF>
#include <QString>

#include "BrevoraCore/Overlay/BalancedLines.hpp"
#include "Brevora/Widgets/SystemFont.hpp"

namespace brevora {

OverlayCueMetrics::OverlayCueMetrics()
    : width_([font = QFontMetricsF(systemFont(18))](std::string_view text) {
          return font.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
      }) {}

// Made on first use, not at program start: font metrics need the application object.
OverlayCueMetrics& OverlayCueMetrics::shared() {
    static OverlayCueMetrics metrics;
    return metrics;
}

std::vector<std::string> OverlayCueMetrics::lines(const std::string& cue) {
    if (const auto found = cache_.find(cue); found != cache_.end()) return found->second;
    auto result = BalancedLines::lines(cue, maxWidth, false, width_);
    // Checked before the insert: the map can reach 65 entries, and the next new text then starts
    // it over with one.
    if (cache_.size() >= emptiedAt) cache_.clear();
    cache_.emplace(cue, result);
    return result;
}

// The width is part of the key, so one text at two widths has two entries.
std::vector<std::string> OverlayCueMetrics::block(const std::string& text, double maxWidth) {
    // A control character no cue holds keeps the blocks apart from the cues.
    const std::string key = "\x01" + std::to_string(maxWidth) + "\x01" + text;
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    auto result = BalancedLines::block(text, maxWidth, false, width_);
    if (cache_.size() >= emptiedAt) cache_.clear();
    cache_.emplace(key, result);
    return result;
}

} // namespace brevora
