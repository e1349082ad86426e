#pragma once

#include <string>

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"

namespace brevora {

// The white, glowing main button of a page. Disabled, it dims to 0.4 without its glow and takes no clicks.
class OnboardingPrimaryPill final : public OnboardingButton {
public:
    static constexpr double pillHeight = 44;
    // Room for the glow: 14 pt of blur, 6 pt down.
    static constexpr double glowMargin = 28;

    OnboardingPrimaryPill(std::string title, double width, QWidget* parent = nullptr);

    void setTitle(std::string title);
    const std::string& title() const { return title_; }
    void setWidth(double width) { setControlSize({width, pillHeight}); }

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintControl(QPainter& painter) override;

private:
    std::string title_;
};

} // namespace brevora
