#pragma once

#include "Brevora/Onboarding/Controls/OnboardingPulsing.hpp"

namespace brevora {

// The tray's key glyph in white, optionally pulsing.
class OnboardingKeyGlyph final : public OnboardingPulsing {
public:
    OnboardingKeyGlyph(double size, bool pulsing, QWidget* parent = nullptr);

protected:
    void paintContent(QPainter& painter) override;

private:
    double size_;
};

} // namespace brevora
