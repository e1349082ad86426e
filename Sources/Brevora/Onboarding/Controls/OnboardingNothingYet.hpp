#pragma once

#include <string>
#include <vector>

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// The try-one page's help after a while without a prompt: "Nothing yet?" over one 18 pt line per hint, read as one
// element.
class OnboardingNothingYet final : public OnboardingPiece {
public:
    static constexpr double lineHeight = 18;

    explicit OnboardingNothingYet(std::vector<std::string> hints, QWidget* parent = nullptr);

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintPiece(QPainter& painter) override;

private:
    std::vector<std::string> hints_;
};

} // namespace brevora
