#pragma once

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"
#include "Brevora/Onboarding/Controls/OnboardingSegments.hpp"
#include "Brevora/Onboarding/Controls/OnboardingShownLevel.hpp"
#include "BrevoraCore/Glossary/Fitness.hpp"
#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Support/Date.hpp"

#include <QWidget>
#include <cstddef>
#include <optional>

namespace brevora {

class OnboardingChip;
class OnboardingModel;
class OnboardingPageFrame;
class OnboardingPiece;

// The page that asks what to work on: the focus-area chips in their Ease and Strengthen groups (two at most,
// the model refuses a third), the note that fades in while the model holds a refusal, and the fitness
// segments. Every click waits for the page change to settle and writes straight to the settings; the page
// draws the settings, the focus stop and the refusal flag of the moment.
class OnboardingYouPage final : public QWidget, public AccessibleItem {
public:
    static constexpr double chipHeight = 32;
    static constexpr double chipGap = 7;
    static constexpr double groupTitleHeight = 15;
    static constexpr double groupGap = 14;
    static constexpr double noteGap = 8;
    static constexpr double noteHeight = 15;
    // The note sits this much higher while hidden and drops into place as it fades in.
    static constexpr double noteRise = 3;
    static constexpr double noteFade = 0.22;
    static constexpr double reducedNoteFade = 0.2;
    static constexpr double hairlineGap = 12;
    static constexpr double questionGap = 14;
    static constexpr double questionHeight = 16;
    static constexpr double segmentsGap = 10;

    OnboardingYouPage(OnboardingModel& model, QWidget* parent = nullptr);
    ~OnboardingYouPage() override;

    // Reads the settings and the model again; done on every change of the model and after each control acts.
    void refresh();

    OnboardingPageFrame* frame() const { return frame_; }
    OnboardingChip* chip(FocusArea area) const;
    OnboardingSegmentsOf<Fitness>* fitnessSegments() const { return fitness_; }
    OnboardingPiece* note() const { return note_; }
    // The note's opacity and its lift above its resting place, as drawn now.
    double noteLevel() const;
    double noteOffset() const;

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    void frameTick();
    void applyNote();
    OnboardingShownLevel::Fade noteFading() const;
    Date now() const;

    OnboardingModel& model_;
    std::size_t observer_;
    OnboardingPageFrame* frame_ = nullptr;
    OnboardingChip* chips_[8] = {};
    OnboardingSegmentsOf<Fitness>* fitness_ = nullptr;
    OnboardingPiece* note_ = nullptr;
    double noteTop_ = 0;
    OnboardingShownLevel noteShown_;
    FrameDemand frames_;
};

} // namespace brevora
