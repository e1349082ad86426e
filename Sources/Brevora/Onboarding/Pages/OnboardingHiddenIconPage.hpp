#pragma once

#include "Brevora/Widgets/Accessible.hpp"

#include <QWidget>

namespace brevora {

class OnboardingKeyMark;
class OnboardingModel;
class OnboardingPageFrame;
class OnboardingStepDiagram;

// The page shown when the tray icon cannot be seen: the application still runs and opens from the desktop's
// application search. The diagram (the search key's cap, an arrow, the application's still icon) sits centred
// between the content line and the zone's end, read as one sentence. Nothing on it moves, and it reads
// nothing of the model; the action row draws its buttons.
class OnboardingHiddenIconPage final : public QWidget, public AccessibleItem {
public:
    OnboardingHiddenIconPage(OnboardingModel& model, QWidget* parent = nullptr);

    OnboardingPageFrame* frame() const { return frame_; }
    OnboardingStepDiagram* diagram() const { return diagram_; }
    OnboardingKeyMark* keyMark() const { return mark_; }

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    OnboardingPageFrame* frame_;
    OnboardingStepDiagram* diagram_;
    OnboardingKeyMark* mark_;
};

} // namespace brevora
