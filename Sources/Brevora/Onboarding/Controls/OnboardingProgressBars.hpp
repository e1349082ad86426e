#pragma once

#include "BrevoraCore/Onboarding/OnboardingPage.hpp"

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// Five short bars for the steps, the current one brightest; one element that speaks the step.
class OnboardingProgressBars final : public OnboardingPiece {
public:
    static constexpr double barWidth = 18;
    static constexpr double barHeight = 3;
    static constexpr double spacing = 6;

    explicit OnboardingProgressBars(OnboardingPage page, QWidget* parent = nullptr);

    void setPage(OnboardingPage page);
    AccessibleFacts accessibleFacts() const override;

protected:
    void paintPiece(QPainter& painter) override;

private:
    OnboardingPage page_;
};

} // namespace brevora
