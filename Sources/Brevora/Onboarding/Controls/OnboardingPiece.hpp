#pragma once

#include <QWidget>

#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

// The common ground of the onboarding's pieces that show rather than take input: drawn at an opacity the row or
// page that holds them sets, and, unless they say otherwise, no clicks and no accessibility element.
class OnboardingPiece : public QWidget, public AccessibleItem {
public:
    explicit OnboardingPiece(QWidget* parent = nullptr);

    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

    AccessibleFacts accessibleFacts() const override { return {}; }

protected:
    virtual void paintPiece(QPainter& painter) = 0;
    ViewContext context() const { return ViewContext::of(this); }
    void paintEvent(QPaintEvent* event) override;

private:
    double opacity_ = 1;
};

} // namespace brevora
