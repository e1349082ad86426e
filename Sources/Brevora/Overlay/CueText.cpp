#include "Brevora/Overlay/CueText.hpp"

#include "BrevoraCore/Session/ScreenTypography.hpp"
#include "Brevora/Kit/SystemFont.hpp"
#include "Brevora/Overlay/OverlayCueMetrics.hpp"
#include "Brevora/Kit/Theme.hpp"

namespace brevora {

namespace {

QString joinedLines(const std::string& text) {
    std::string joined;
    for (const std::string& line : OverlayCueMetrics::shared().lines(ScreenTypography::set(text))) {
        if (!joined.empty()) joined += '\n';
        joined += line;
    }
    return QString::fromStdString(joined);
}

} // namespace

CueText::CueText(const std::string& text, OverlayLook look)
    : block_(joinedLines(text), systemFont(18), maxWidth, extraLeading),
      colour_(Theme::white(look.increaseContrast ? 0.92 : 0.75)), label_(QString::fromStdString(text)) {}

} // namespace brevora
