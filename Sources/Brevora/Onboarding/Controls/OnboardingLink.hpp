#pragma once

#include <string>

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"

namespace brevora {

// A plain text button in white, underlined in white at 0.4, with a rounded focus ring.
class OnboardingLink final : public OnboardingButton {
public:
    static constexpr double size = 12.5;
    static constexpr double lineHeight = 16;

    explicit OnboardingLink(std::string title, QWidget* parent = nullptr);
    AccessibleFacts accessibleFacts() const override;

protected:
    RoundedShape shape() const override { return {control(), 4}; }
    void paintControl(QPainter& painter) override;

private:
    std::string title_;
};

} // namespace brevora
