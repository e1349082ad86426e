#pragma once

#include <string>

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"

namespace brevora {

// A borderless grey text button that lights up under the pointer and drops back at once when it leaves.
class OnboardingChromePill final : public OnboardingButton {
public:
    static constexpr double pillHeight = 30;

    explicit OnboardingChromePill(std::string title, QWidget* parent = nullptr);

    bool hovering() const { return hovering_; }
    AccessibleFacts accessibleFacts() const override;

protected:
    void paintControl(QPainter& painter) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::string title_;
    bool hovering_ = false;
};

} // namespace brevora
