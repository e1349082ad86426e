#pragma once

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// A one-point rule across the width it is given, brighter with Increase Contrast; a separator to assistive
// technology.
class OnboardingHairline final : public OnboardingPiece {
public:
    explicit OnboardingHairline(double width, QWidget* parent = nullptr);

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Separator}; }

protected:
    void paintPiece(QPainter& painter) override;
};

} // namespace brevora
