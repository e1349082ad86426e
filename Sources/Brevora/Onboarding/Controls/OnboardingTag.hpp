#pragma once

#include <string>

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// A short capsule label, read as ordinary text.
class OnboardingTag final : public OnboardingPiece {
public:
    explicit OnboardingTag(std::string text, QWidget* parent = nullptr);
    AccessibleFacts accessibleFacts() const override;

protected:
    void paintPiece(QPainter& painter) override;

private:
    std::string text_;
};

} // namespace brevora
