#pragma once

#include <string>

#include <QFont>

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// One free-standing keyboard key: its name on a rounded cap, 28 high and at least 28 wide.
class OnboardingKeyCap final : public OnboardingPiece {
public:
    static constexpr double capHeight = 28;

    explicit OnboardingKeyCap(std::string key, QWidget* parent = nullptr);

    // max(28, the name's width + 18) × 28.
    static QSizeF capSize(const std::string& key);
    // A key name inside running text: 12 pt medium in the monospaced face, white, without a cap.
    static QFont inlineFont();
    static constexpr double inlineSize = 12;

protected:
    void paintPiece(QPainter& painter) override;

private:
    std::string key_;
};

} // namespace brevora
