#pragma once

#include <optional>
#include <string>

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"

namespace brevora {

// A translucent secondary button in four sizes. Without a width a regular pill is 240 wide and the smaller ones
// fit their text.
class OnboardingQuietPill final : public OnboardingButton {
public:
    enum class Size { regular, small, mini, detail };

    struct Metrics {
        double font;
        double padding;
        double height;
    };
    static Metrics metrics(Size size);

    OnboardingQuietPill(std::string title, Size size, std::optional<double> width = std::nullopt,
                        QWidget* parent = nullptr);

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintControl(QPainter& painter) override;

private:
    std::string title_;
    Size size_;
};

} // namespace brevora
