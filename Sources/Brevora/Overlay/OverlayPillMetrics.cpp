/*
 * Turns pill labels into row layouts. Each label is measured once with the medium 15 pt system
 * font and answered from a map afterwards, so a rebuilt row costs only lookups for labels already
 * seen.
 */
#include "Brevora/Overlay/OverlayPillMetrics.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QString>

#include "Brevora/Widgets/SystemFont.hpp"

namespace brevora {

OverlayPillMetrics::OverlayPillMetrics()
    : width_([font = QFontMetricsF(systemFont(15, QFont::Medium))](const std::string& label) {
          return font.horizontalAdvance(QString::fromStdString(label));
      }) {}

OverlayPillMetrics& OverlayPillMetrics::shared() {
    // Built on the first call, because font metrics need the running application.
    static OverlayPillMetrics metrics;
    return metrics;
}

double OverlayPillMetrics::labelWidth(const std::string& label) {
    if (const auto found = widths_.find(label); found != widths_.end()) return found->second;
    // An advance of 41.3 becomes 42, then 43.
    const double width = std::ceil(width_(label)) + 1;
    widths_.emplace(label, width);
    return width;
}

ChoiceRowLayout OverlayPillMetrics::layout(const std::vector<std::string>& labels, bool cancel) {
    std::vector<double> widths;
    widths.reserve(labels.size());
    for (const auto& label : labels) widths.push_back(labelWidth(label));
    return ChoiceRowLayout(widths, cancel);
}

} // namespace brevora
