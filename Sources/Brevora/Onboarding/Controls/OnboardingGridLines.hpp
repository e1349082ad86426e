#pragma once

#include <array>

#include "BrevoraCore/Onboarding/OnboardingPage.hpp"

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// The page grid's anchor lines for review, above everything: seven 0.5 pt lines in pink at 0.7 across the
// window; the fourth follows the page's zone end.
class OnboardingGridLines final : public OnboardingPiece {
public:
    explicit OnboardingGridLines(OnboardingPage page, QWidget* parent = nullptr);

    void setPage(OnboardingPage page);
    // The lines' tops, from the window's top edge.
    static std::array<double, 7> lines(OnboardingPage page);

protected:
    void paintPiece(QPainter& painter) override;

private:
    OnboardingPage page_;
};

} // namespace brevora
