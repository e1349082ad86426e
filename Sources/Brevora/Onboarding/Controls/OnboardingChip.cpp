/*
 * Draws a text toggle, sized once from its title, in glass and text colours that follow its on
 * state. Nothing here flips that state on a click: it changes only through `setOn`, which repaints
 * on a real change.
 */
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include "Brevora/Onboarding/Controls/OnboardingChip.hpp"

#include <QPainter>

#include "Brevora/Onboarding/Controls/OnboardingGlass.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Widgets/OnboardingText.hpp"

namespace brevora {

namespace {

// Serves both measuring and drawing, so the width fixed in the constructor matches the text
// painted later.
OnboardingText label(const std::string& title) {
    return {QString::fromStdString(ScreenTypography::set(title)), 13.5, QFont::Medium};
}

} // namespace

OnboardingChip::OnboardingChip(std::string title, Options options, QWidget* parent)
    : OnboardingButton(parent), title_(std::move(title)), options_(std::move(options)) {
    if (options_.systemFocus) setFocusPolicy(Qt::StrongFocus);
    // A requested height of 10 becomes 18; the default 34 stays.
    setControlSize({label(title_).width() + 26, std::max(options_.height, 18.0)});
}

void OnboardingChip::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    update();
}

AccessibleFacts OnboardingChip::accessibleFacts() const {
    const std::string& spoken = options_.accessibilityLabel ? *options_.accessibilityLabel : title_;
    return AccessibleFacts::forToggle(QString::fromStdString(spoken), on_);
}

bool OnboardingChip::drawsRing() const { return options_.systemFocus ? hasFocus() : focused(); }

void OnboardingChip::paintControl(QPainter& painter) {
    // Multiplied into the opacity already set, so an outer fade is kept: 0.5 becomes 0.275.
    if (!isEnabled()) painter.setOpacity(painter.opacity() * 0.55);
    OnboardingPressStyle::apply(painter, control(), isDown());
    OnboardingGlass::paint(painter, shape(), on_, context().desktop);
    painter.setPen(on_ ? OnboardingStyle::ink() : QColor(Qt::white));
    label(title_).draw(painter, control());
}

} // namespace brevora
