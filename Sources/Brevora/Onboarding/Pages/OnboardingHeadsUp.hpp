#pragma once

#include <string>
#include <vector>

#include <QString>

#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"

namespace brevora {

// A fine line with a key name inside it ("… Hold esc any time to snooze."), the key in the monospaced face.
// It wraps onto as many centred lines, 18 pt apart, as its width needs and is never cut; the key is spoken as a
// word.
class OnboardingHeadsUp final : public OnboardingPiece {
public:
    static constexpr double size = 12.5;
    static constexpr double lineHeight = 16;

    OnboardingHeadsUp(std::string before, std::string key, std::string after, std::string spoken,
                      double maxWidth = 524, QWidget* parent = nullptr);

    int lineCount() const { return static_cast<int>(lines_.size()); }
    AccessibleFacts accessibleFacts() const override;

protected:
    void paintPiece(QPainter& painter) override;

private:
    // Words as written; a word may hold the key, marked by U+0001.
    double lineWidth(const QStringList& words) const;

    QString key_;
    std::string spoken_;
    std::vector<QStringList> lines_;
};

} // namespace brevora
