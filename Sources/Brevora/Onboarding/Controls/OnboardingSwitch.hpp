#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Support/Date.hpp"

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"

namespace brevora {

// An on/off switch without words. The knob slides 17 pt on the onboarding curve over 0.26 s whenever the drawn
// state changes, whatever changed it; with Reduce Motion, drawn still or without a clock it jumps. Colours never
// animate.
class OnboardingSwitch final : public OnboardingButton {
public:
    static constexpr double trackWidth = 42;
    static constexpr double trackHeight = 25;
    static constexpr double travel = 17;
    static constexpr double slide = 0.26;

    explicit OnboardingSwitch(std::string label, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }
    // The knob box's offset from the leading edge as drawn now.
    double knobOffset() const;

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintControl(QPainter& painter) override;

private:
    void frame();

    std::string label_;
    bool on_ = false;
    // The slide under way: when it began and from where.
    std::optional<Date> slideStart_;
    double slideFrom_ = 0;
    FrameDemand frames_;
};

} // namespace brevora
