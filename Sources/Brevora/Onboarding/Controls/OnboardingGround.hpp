#pragma once

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// The backdrop under every page: the ground colour at 0.7 with a faint white glow from the top edge's middle,
// or, with Reduce Transparency, the opaque plate colour alone.
class OnboardingGround final : public OnboardingPiece {
public:
    static constexpr double glowRadius = 420;

    explicit OnboardingGround(QWidget* parent = nullptr);

protected:
    void paintPiece(QPainter& painter) override;
};

} // namespace brevora
