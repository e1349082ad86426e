#pragma once

#include <optional>
#include <string>

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"

namespace brevora {

// A capsule toggle with a short text: the focus areas, the weekdays of the hours popover. Disabled, it dims to
// 0.55 under an undimmed ring and takes no clicks.
class OnboardingChip final : public OnboardingButton {
public:
    struct Options {
        double height = 34;
        // Spoken instead of the title.
        std::optional<std::string> accessibilityLabel{};
        // The platform's own focus stands in for the onboarding ring.
        bool systemFocus = false;
    };

    OnboardingChip(std::string title, Options options, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }
    AccessibleFacts accessibleFacts() const override;

protected:
    void paintControl(QPainter& painter) override;
    bool drawsRing() const override;

private:
    std::string title_;
    Options options_;
    bool on_ = false;
};

} // namespace brevora
