/*
 * Paints the most detailed of several captions that fits the width. The choice is made in one
 * function, used for painting and for the height, so that what is measured and what is drawn agree
 * at the same width.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Window/CarefulFooter.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

namespace {
constexpr int unbounded = 1 << 20;
}

CarefulFooter::CarefulFooter(QWidget* parent) : QWidget(parent) {
    setFont(MainWindowStyle::callout());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CarefulFooter::setCaptions(std::vector<std::string> captions) {
    captions_.clear();
    for (const auto& caption : captions) captions_.push_back(QString::fromStdString(ScreenTypography::set(caption)));
    setAccessibleName(shown());
    updateGeometry();
    update();
}

// Returns an index, or -1 without captions. The last caption is not measured, being the fallback:
// with captions 300, 200 and 150 wide, a width of 220 gives 1 and a width of 180 gives 2.
int CarefulFooter::chosen(int width) const {
    if (captions_.empty()) return -1;
    const QFontMetricsF metrics(font());
    for (std::size_t i = 0; i + 1 < captions_.size(); ++i) {
        if (metrics.horizontalAdvance(captions_[i]) <= width) return int(i);
    }
    return int(captions_.size()) - 1;
}

QString CarefulFooter::shown() const {
    const int index = chosen(width());
    return index < 0 ? QString() : captions_[std::size_t(index)];
}

int CarefulFooter::heightForWidth(int width) const {
    const int index = chosen(width);
    if (index < 0) return 0;
    const QFontMetrics metrics(font());
    const bool last = index == int(captions_.size()) - 1;
    // A caption before the last was chosen because it fits on one line, so one line's height is
    // enough.
    if (!last) return metrics.height();
    return metrics.boundingRect(QRect(0, 0, std::max(width, 1), unbounded), Qt::TextWordWrap, captions_.back())
        .height();
}

QSize CarefulFooter::sizeHint() const {
    if (captions_.empty()) return {0, 0};
    const QFontMetrics metrics(font());
    // Asks for room to show the first, fullest caption on one line.
    return {metrics.horizontalAdvance(captions_.front()), metrics.height()};
}

// No least width: a narrow footer falls back to a shorter caption or wraps the last.
QSize CarefulFooter::minimumSizeHint() const { return {0, heightForWidth(width())}; }

void CarefulFooter::paintEvent(QPaintEvent*) {
    const int index = chosen(width());
    if (index < 0) return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const bool last = index == int(captions_.size()) - 1;
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | (last ? Qt::TextWordWrap : Qt::TextSingleLine),
                     captions_[std::size_t(index)]);
}

} // namespace brevora
