/*
 * Wraps and draws a short centred text with a key name set inside it in another font. The
 * constructor joins the texts around a one-character mark standing for the key, breaks the result
 * into words and fills lines_ greedily, then sizes the widget from the line count. lineWidth() and
 * paintPiece() split words at the mark in the same way, so the measured and drawn widths must be
 * changed together.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Pages/OnboardingHeadsUp.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "Brevora/Onboarding/Keys/OnboardingKeyCap.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/TextCache.hpp"

namespace brevora {

namespace {

// Stands for the key while the text is split into words, so a key name with a space in it is never
// broken across lines.
const QChar keyMark(0x0001);

double textWidth(const QString& text) { return OnboardingStyle::measure(text, OnboardingHeadsUp::size); }

// The inline key font is at the enlarged drawing scale, so its advance is divided back to points.
double keyWidth(const QString& key) {
    return TextCache::advance(OnboardingKeyCap::inlineFont(), key) / OnboardingStyle::fontScale;
}

} // namespace

OnboardingHeadsUp::OnboardingHeadsUp(std::string before, std::string key, std::string after, std::string spoken,
                                     double maxWidth, QWidget* parent)
    : OnboardingPiece(parent), key_(QString::fromStdString(key)), spoken_(std::move(spoken)) {
    // No space is added around the mark: punctuation straight after the key stays in its word and
    // cannot wrap away from it.
    const QString text = QString::fromStdString(ScreenTypography::set(before)) + keyMark +
                         QString::fromStdString(ScreenTypography::set(after));
    QStringList line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QStringList longer = line;
        longer << word;
        // An empty line takes any word, so one wider than maxWidth gets a line to itself instead
        // of an endless search for room.
        if (!line.isEmpty() && lineWidth(longer) > maxWidth) {
            lines_.push_back(line);
            line = {word};
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty() || lines_.empty()) lines_.push_back(line);
    // The last line has no gap under it: at a pitch of 18 and a line height of 16, two lines take
    // 2 × 18 − 2 = 34 pt.
    const double n = static_cast<double>(lines_.size());
    const double gap = OnboardingStyle::fineLinePitch - lineHeight;
    resize(static_cast<int>(std::ceil(maxWidth)),
           static_cast<int>(std::ceil(n * OnboardingStyle::fineLinePitch - gap)));
}

double OnboardingHeadsUp::lineWidth(const QStringList& words) const {
    double width = 0;
    for (const QString& word : words) {
        // A word with one mark splits into two parts, either of which may be empty, and the key's
        // width is counted between them: mark plus "." gives "", key, ".".
        const auto parts = word.split(keyMark);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            width += textWidth(parts[i]);
            if (i > 0) width += keyWidth(key_);
        }
    }
    return width + static_cast<double>(std::max<qsizetype>(0, words.size() - 1)) * textWidth(QStringLiteral(" "));
}

AccessibleFacts OnboardingHeadsUp::accessibleFacts() const {
    return {.role = QAccessible::StaticText, .name = QString::fromStdString(spoken_)};
}

void OnboardingHeadsUp::paintPiece(QPainter& painter) {
    constexpr double k = OnboardingStyle::fontScale;
    const QFont textFont = OnboardingStyle::font(size);
    const QFont keyFont = OnboardingKeyCap::inlineFont();
    const QFontMetricsF metrics(textFont);
    const double ascent = metrics.ascent() / k, descent = metrics.descent() / k;
    const QColor grey = OnboardingStyle::tertiary(context().desktop);

    painter.save();
    // Fonts are fontScale times too large, so the painter shrinks by k while positions are
    // multiplied by k; the two cancel for positions and bring the glyphs to size.
    painter.scale(1 / k, 1 / k);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const double top = static_cast<double>(i) * OnboardingStyle::fineLinePitch;
        // Centres ascent plus descent in the line height: with 12 and 3 in 16 pt, the baseline
        // lies 12.5 below the top. The key shares it.
        const double baseline = top + (lineHeight - ascent - descent) / 2 + ascent;
        double x = (width() - lineWidth(lines_[i])) / 2;
        const double space = textWidth(QStringLiteral(" "));
        for (const QString& word : lines_[i]) {
            const auto parts = word.split(keyMark);
            for (qsizetype p = 0; p < parts.size(); ++p) {
                if (p > 0) {
                    painter.setFont(keyFont);
                    painter.setPen(Qt::white);
                    TextCache::draw(painter, QPointF(x * k, baseline * k), key_);
                    x += keyWidth(key_);
                }
                // Set again for each part, since drawing a key leaves its own font and white pen
                // behind.
                painter.setFont(textFont);
                painter.setPen(grey);
                TextCache::draw(painter, QPointF(x * k, baseline * k), parts[p]);
                x += textWidth(parts[p]);
            }
            x += space;
        }
    }
    painter.restore();
}

} // namespace brevora
