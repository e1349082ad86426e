#pragma once

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// A one-point rule across the width it is given, brighter with Increase Contrast; no element of its own.
class OnboardingHairline final : public OnboardingPiece {
public:
    explicit OnboardingHairline(double width, QWidget* parent = nullptr);

protected:
    void paintPiece(QPainter& painter) override;
};

} // namespace brevora
