#pragma once

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"
#include "Brevora/Onboarding/Controls/OnboardingSegments.hpp"
#include "Brevora/Onboarding/Controls/OnboardingShownLevel.hpp"
#include "BrevoraCore/Glossary/Kit.hpp"
#include "BrevoraCore/Onboarding/KitTile.hpp"
#include "BrevoraCore/Support/Date.hpp"

#include <QWidget>
#include <cstddef>
#include <optional>

class QGraphicsOpacityEffect;

namespace brevora {

class OnboardingKitTile;
class OnboardingModel;
class OnboardingPageFrame;

// The page that asks what is near the desk: the band, dumbbells and floor tiles side by side, and, while
// dumbbells are chosen, the One / A pair segments hanging 10 pt under the middle tile. The segments fade in
// and out over 0.2 s as the tile turns on and off (at once when drawn still); while fading out they take no
// clicks and leave the tree. Every click waits for the page change to settle and writes straight to the
// settings.
class OnboardingDeskPage final : public QWidget, public AccessibleItem {
public:
    static constexpr double segmentsFade = 0.2;

    OnboardingDeskPage(OnboardingModel& model, QWidget* parent = nullptr);
    ~OnboardingDeskPage() override;

    // Reads the settings and the model again; done on every change of the model and after each control acts.
    void refresh();

    OnboardingPageFrame* frame() const { return frame_; }
    OnboardingKitTile* tile(KitTile tile) const;
    OnboardingSegmentsOf<Kit::Dumbbells>* dumbbells() const { return dumbbells_; }
    // The segments' opacity as drawn now; 0 while they are gone.
    double segmentsLevel() const;

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    void frameTick();
    void applySegments();
    Date now() const;

    OnboardingModel& model_;
    std::size_t observer_;
    OnboardingPageFrame* frame_ = nullptr;
    OnboardingKitTile* tiles_[3] = {};
    OnboardingSegmentsOf<Kit::Dumbbells>* dumbbells_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
    OnboardingShownLevel segmentsShown_;
    FrameDemand frames_;
};

} // namespace brevora
