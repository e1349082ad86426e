#pragma once

#include <string>

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// The small centred text under a page's content, balanced over its lines 18 pt apart; as tall as its text,
// at most 524 wide. Spoken as written.
class OnboardingFinePrint final : public OnboardingPiece {
public:
    static constexpr double size = 12.5;
    static constexpr double maxWidth = 524;
    static constexpr double lineHeight = 16;

    explicit OnboardingFinePrint(std::string text, QWidget* parent = nullptr);

    const std::string& text() const { return text_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    // Lines of 16 pt with 2 pt between them.
    double textHeight() const;

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintPiece(QPainter& painter) override;

private:
    std::string text_;
    QStringList lines_;
};

} // namespace brevora
