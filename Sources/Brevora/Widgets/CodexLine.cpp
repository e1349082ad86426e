/*
 * Lays out and paints a row of text by walking the spans from left to right in two places:
 * sizeHint() adds up their full widths, paintEvent() draws them. Both take their fonts from
 * textSetting() and commandSetting() and the chip's padding from chipExtra(), so a change to the
 * walk in one has to be made in the other. A Setting measures in its own font and divides by its
 * scale, and painting applies the same inverse scale. The spans are set once, at construction.
 */
#include "Brevora/Widgets/CodexLine.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/TextCache.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"

namespace brevora {

namespace {

constexpr double onboardingSize = 12.5;
constexpr double chipPaddingX = 5;
constexpr double chipPaddingY = 1;
constexpr double chipRadius = 6;

// How a span is set: the font and the scale it is drawn at (the onboarding's half-point sizes are drawn from a
// larger font under the inverse scale).
struct Setting {
    QFont font;
    double scale = 1;

    // The font's measures are brought down to the widget's units: an advance of 50 at scale 2 is a
    // width of 25.
    double width(const QString& text) const { return TextCache::advance(font, text) / scale; }
    double ascent() const { return QFontMetricsF(font).ascent() / scale; }
    double height() const { return QFontMetricsF(font).height() / scale; }
};

Setting textSetting(CodexLineLook look) {
    if (look == CodexLineLook::pane) return {MainWindowStyle::callout(), 1};
    return {OnboardingStyle::font(onboardingSize), double(OnboardingStyle::fontScale)};
}

Setting commandSetting(CodexLineLook look) {
    if (look == CodexLineLook::pane) return {MainWindowStyle::calloutMonospaced(), 1};
    QFont font = MainWindowStyle::calloutMonospaced();
    // A pixel size is a whole number, so 12.5 can only be set in the larger font: at a scale of 2,
    // say, that is 25 pixels drawn at half size.
    font.setPixelSize(int(std::lround(onboardingSize * OnboardingStyle::fontScale)));
    return {font, double(OnboardingStyle::fontScale)};
}

// The width a chip adds on both sides together: 2 × 5 = 10 for an onboarding command, 0 for any
// other span. Callers also take a value above 0 as the sign that the span has a chip.
double chipExtra(CodexLineLook look, bool command) {
    return look == CodexLineLook::onboarding && command ? 2 * chipPaddingX : 0;
}

} // namespace

CodexLine::CodexLine(CodexLineLook look, std::vector<Span> spans, double spacing, QWidget* parent)
    : QWidget(parent), look_(look), spans_(std::move(spans)), spacing_(spacing) {
    Accessible::install();
    // The ignored width lets a layout make the line narrower than its text, which paintEvent()
    // then elides; the height stays that of sizeHint().
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QString CodexLine::plainText() const {
    QStringList parts;
    for (const auto& span : spans_) {
        // Empty spans are skipped here as in measuring and painting, so they leave no double
        // space.
        if (!span.text.isEmpty()) parts << span.text;
    }
    return parts.join(QLatin1Char(' '));
}

QSize CodexLine::sizeHint() const {
    double width = 0;
    double height = 0;
    for (const auto& span : spans_) {
        if (span.text.isEmpty()) continue;
        const Setting setting = span.command ? commandSetting(look_) : textSetting(look_);
        // The gap goes before a span, and only once something stands to its left, so the line has
        // none at either end.
        if (width > 0) width += spacing_;
        width += setting.width(span.text) + chipExtra(look_, span.command);
        height = std::max(height, setting.height() + (chipExtra(look_, span.command) > 0 ? 2 * chipPaddingY : 0));
    }
    // Rounded up, so that a fraction of a pixel doesn't cause the last span to be elided at the
    // hinted width.
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize CodexLine::minimumSizeHint() const { return {0, sizeHint().height()}; }

AccessibleFacts CodexLine::accessibleFacts() const {
    if (look_ == CodexLineLook::onboarding) return {};
    return {.role = QAccessible::StaticText, .name = plainText(), .childrenIgnored = true};
}

void CodexLine::paintEvent(QPaintEvent*) {
    const ViewContext context = ViewContext::of(this);
    const QColor lineColour = look_ == CodexLineLook::pane ? palette().color(QPalette::PlaceholderText)
                                                            : OnboardingStyle::tertiary(context.desktop);
    const QColor commandColour =
        look_ == CodexLineLook::pane ? lineColour : OnboardingStyle::secondary(context.desktop);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // All spans share the first baseline, centred in the line's height.
    const Setting text = textSetting(look_);
    // With a height of 20, a text height of 16 and an ascent of 12, the baseline lies at 2 + 12 =
    // 14.
    const double baseline = (height() - text.height()) / 2 + text.ascent();
    double x = 0;
    const double limit = width();
    for (const auto& span : spans_) {
        if (span.text.isEmpty()) continue;
        if (x > 0) x += spacing_;
        const Setting setting = span.command ? commandSetting(look_) : textSetting(look_);
        const double extra = chipExtra(look_, span.command);
        QString shown = span.text;
        double spanWidth = setting.width(shown) + extra;
        const bool last = x + spanWidth > limit;
        if (last) {
            // The end runs out of room: this span is elided and nothing follows.
            const double room = std::max(0.0, limit - x - extra);
            // The room is in widget units and the font is larger by its scale, so the two are
            // multiplied. With a limit of 100, x at 80 and a chip's 10, the room is 10, which is
            // 20 in the font at scale 2.
            shown = TextCache::elided(setting.font, span.text, Qt::ElideRight, room * setting.scale);
            spanWidth = setting.width(shown) + extra;
        }
        if (extra > 0) {
            // Drawn before the text so that it lies beneath, and as wide as the elided text when
            // the span was cut.
            const QRectF chip(x, baseline - setting.ascent() - chipPaddingY, spanWidth,
                              setting.height() + 2 * chipPaddingY);
            painter.setPen(Qt::NoPen);
            painter.setBrush(OnboardingStyle::white(0.1));
            painter.drawRoundedRect(chip, chipRadius, chipRadius);
        }
        painter.save();
        // Moving before scaling keeps the position in widget units. The saved state is restored
        // after each span, or the scales would multiply along the line.
        painter.translate(x + extra / 2, baseline);
        painter.scale(1 / setting.scale, 1 / setting.scale);
        painter.setFont(setting.font);
        painter.setPen(span.command ? commandColour : lineColour);
        TextCache::draw(painter, QPointF(0, 0), shown);
        painter.restore();
        x += spanWidth;
        if (last) break;
    }
}

} // namespace brevora
