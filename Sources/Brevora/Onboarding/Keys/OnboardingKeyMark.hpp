#pragma once

#include <QIcon>

#include "Brevora/Onboarding/Controls/OnboardingPulsing.hpp"

namespace brevora {

// The application's icon in its own colours over a soft drop shadow, optionally pulsing. The widget leaves room
// around the icon for the shadow.
class OnboardingKeyMark final : public OnboardingPulsing {
public:
    static constexpr double shadowMargin = 32;

    OnboardingKeyMark(double size, bool pulsing, QWidget* parent = nullptr);

    QRectF iconRect() const { return {shadowMargin, shadowMargin, size_, size_}; }
    // The application's own icon; empty when the program has none.
    static QIcon icon();

protected:
    void paintContent(QPainter& painter) override;

private:
    double size_;
};

} // namespace brevora
