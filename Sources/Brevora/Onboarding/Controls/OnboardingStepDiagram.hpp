#pragma once

#include <string>

#include <QPainterPath>

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// Two labelled steps with an arrow between them (press this, then choose that), spoken as one sentence. The
// step contents are the caller's widgets, centred in their 64 × 64 columns; a label wider than its column is drawn
// whole, centred on it.
class OnboardingStepDiagram final : public OnboardingPiece {
public:
    static constexpr double icon = 64;
    static constexpr double arrowWidth = 96;
    static constexpr double gap = 24;
    static constexpr double labelGap = 8;
    static constexpr double labelHeight = 15;
    static constexpr double diagramHeight = icon + labelGap + labelHeight;

    OnboardingStepDiagram(std::string leftLabel, std::string rightLabel, std::string spoken, QWidget* left,
                          QWidget* right, QWidget* parent = nullptr);

    // The columns' rectangles and the arrow's frame.
    QRectF leftColumn() const;
    QRectF rightColumn() const;
    QRectF arrowFrame() const;

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintPiece(QPainter& painter) override;

private:
    std::string leftLabel_;
    std::string rightLabel_;
    std::string spoken_;
    double leftWidth_;
    double rightWidth_;
};

// The arrow between two steps, in a frame of any size: a shaft across the middle and a two-stroke head.
namespace OnboardingArrow {
QPainterPath path(QSizeF frame);
void paint(QPainter& painter, const QRectF& frame);
} // namespace OnboardingArrow

} // namespace brevora
