/*
 * Turns a cue into ready-broken lines: the text gets its typography, the shared metrics split it,
 * and the pieces are joined by newlines for the text block. Both public ways in end at the private
 * constructor, which keeps the text as given for the label.
 */
#include "Brevora/Overlay/CueText.hpp"

#include <algorithm>

#include "BrevoraCore/Session/ScreenTypography.hpp"
#include "Brevora/Widgets/SystemFont.hpp"
#include "Brevora/Overlay/OverlayCueMetrics.hpp"
#include "Brevora/Widgets/OverlayStyle.hpp"

namespace brevora {

namespace {

QString joined(const std::vector<std::string>& lines) {
    std::string result;
    for (const std::string& line : lines) {
        // No newline precedes the first text, so empty lines at the start drop out.
        if (!result.empty()) result += '\n';
        result += line;
    }
    return QString::fromStdString(result);
}

} // namespace

CueText::CueText(const std::string& text, OverlayLook look)
    : CueText(joined(OverlayCueMetrics::shared().lines(ScreenTypography::set(text))), text, look) {}

CueText::CueText(const QString& lines, const std::string& text, OverlayLook look)
    : block_(lines, systemFont(18), maxWidth, extraLeading),
      colour_(OverlayStyle::white(look.increaseContrast ? 0.92 : 0.75)), label_(QString::fromStdString(text)) {}

CueText CueText::block(const std::string& text, OverlayLook look, double width) {
    const double measure = std::min(OverlayCueMetrics::maxWidth, width);
    return {joined(OverlayCueMetrics::shared().block(ScreenTypography::set(text), measure)), text, look};
}

} // namespace brevora
