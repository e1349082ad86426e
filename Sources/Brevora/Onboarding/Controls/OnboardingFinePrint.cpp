/*
 * Breaks a text into lines once, at construction, and paints them one by one at a fixed pitch. The
 * widget's height follows from the line count found there, so the text and its size stay fixed
 * afterwards.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingFinePrint.hpp"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "Brevora/Onboarding/Controls/OnboardingLines.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

OnboardingFinePrint::OnboardingFinePrint(std::string text, int keptLines, QWidget* parent)
    : OnboardingPiece(parent), text_(std::move(text)) {
    const std::string set = ScreenTypography::set(text_);
    // Tries 12.5, 12, 11.5 and 11, which doubles hold exactly, so the last size is reached. If
    // none fits, the lines set at 11 remain. A `keptLines` of zero or less counts as one.
    for (double trying = size; trying >= smallestSize; trying -= 0.5) {
        textSize_ = trying;
        lines_ = QString::fromStdString(OnboardingLines::block(set, trying, maxWidth)).split(QLatin1Char('\n'));
        if (lines_.size() <= std::max(keptLines, 1)) break;
    }
    resize(static_cast<int>(maxWidth), static_cast<int>(std::ceil(textHeight())));
}

// The last line has no gap after it: three lines take 3 * 18 - 2 = 52 points.
double OnboardingFinePrint::textHeight() const {
    const double n = static_cast<double>(lines_.size());
    return n * OnboardingStyle::fineLinePitch - (OnboardingStyle::fineLinePitch - lineHeight);
}

AccessibleFacts OnboardingFinePrint::accessibleFacts() const {
    return {.role = QAccessible::StaticText, .name = QString::fromStdString(text_)};
}

void OnboardingFinePrint::paintPiece(QPainter& painter) {
    painter.setPen(OnboardingStyle::tertiary(context().desktop));
    // Each 16 pt line centred in its own 18 pt pitch would sit a point low; the pitch starts at the line's top.
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const QRectF line(0, static_cast<double>(i) * OnboardingStyle::fineLinePitch, width(), lineHeight);
        OnboardingText{lines_[i], textSize_}.draw(painter, line, Qt::AlignCenter);
    }
}

} // namespace brevora
