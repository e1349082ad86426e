#pragma once

#include <string>

#include <QColor>

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// An exercise's still figure in a square, in one colour; a figure that cannot be read leaves the square clear.
class OnboardingFigure final : public OnboardingPiece {
public:
    OnboardingFigure(std::string figure, double size, QWidget* parent = nullptr);

    void setColour(QColor colour);

protected:
    void paintPiece(QPainter& painter) override;

private:
    std::string figure_;
    double size_;
    QColor colour_ = Qt::white;
};

} // namespace brevora
