#pragma once

#include <string>

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// The small centred text under a page's content, balanced over its lines 18 pt apart; as tall as its text,
// at most 524 wide. It is never cut: text that the lines the page keeps cannot hold at 12.5 pt (the library's stop
// message) is set over as many balanced lines as it needs, at the largest size down to 11 pt that fits the kept
// lines, and below them at 11 pt when none does. Spoken as written.
class OnboardingFinePrint final : public OnboardingPiece {
public:
    static constexpr double size = 12.5;
    static constexpr double smallestSize = 11;
    static constexpr double maxWidth = 524;
    static constexpr double lineHeight = 16;

    // `keptLines`: the fine-print lines the page keeps free.
    explicit OnboardingFinePrint(std::string text, int keptLines = 2, QWidget* parent = nullptr);

    const std::string& text() const { return text_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const QStringList& lines() const { return lines_; }
    double textSize() const { return textSize_; }
    // Lines of 16 pt with 2 pt between them.
    double textHeight() const;

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintPiece(QPainter& painter) override;

private:
    std::string text_;
    QStringList lines_;
    double textSize_ = size;
};

} // namespace brevora
