#pragma once

#include "BrevoraCore/Onboarding/KitTile.hpp"

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"

namespace brevora {

// A large toggle tile for one piece of kit: its figure, name and caption on glass, all in ink when chosen.
class OnboardingKitTile final : public OnboardingButton {
public:
    static constexpr double tileWidth = 168;
    static constexpr double tileHeight = 224;
    static constexpr double cornerRadius = 18;

    explicit OnboardingKitTile(KitTile tile, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }
    AccessibleFacts accessibleFacts() const override;

protected:
    RoundedShape shape() const override { return {control(), cornerRadius}; }
    void paintControl(QPainter& painter) override;

private:
    KitTile tile_;
    bool on_ = false;
};

} // namespace brevora
