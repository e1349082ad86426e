#pragma once

#include <cstddef>
#include <optional>

#include "BrevoraCore/Onboarding/OnboardingMotion.hpp"
#include "BrevoraCore/Support/Date.hpp"

#include <QImage>
#include <QWidget>

#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"

namespace brevora {

class OnboardingActionRow;
class OnboardingChangeSheet;
class OnboardingGridLines;
class OnboardingModel;
class OnboardingMotionEffect;
class OnboardingPageView;
class OnboardingProgressBars;

// The whole content of the onboarding window, 620 × 560, drawn from the model alone: the ground, and over it the
// page layer (progress bars, the page, the action row), the change sheet and, when the context asks, the grid.
// A page change slides the old page out and the new one in; the window's opening lifts and grows the page layer
// into place; the sheet fades in and out. Every motion reads the context's frame clock and asks for frames only
// while something moves; Reduce Motion turns the slides into a cross-fade and drops the opening and the sheet's
// fade; drawn still, every layer is at rest and a page change swaps the page at once. It never changes the model.
class OnboardingView final : public QWidget, public AccessibleItem {
public:
    static constexpr double sheetFade = 0.24;

    // Reads the context of the parent it is given.
    explicit OnboardingView(OnboardingModel& model, QWidget* parent = nullptr);
    // Takes the context given (the gallery's, unshown).
    OnboardingView(OnboardingModel& model, const ViewContext& context, QWidget* parent = nullptr);
    ~OnboardingView() override;

    // Drawn unshown through QWidget::render, 620 × 560 points at the pixel ratio given.
    QImage picture(double devicePixelRatio);

    OnboardingPageView* currentPage() const { return arriving_; }
    // Has the page shown read the settings again. The model tells of its own fields only, not of the settings that
    // a control it activates from the keyboard changes.
    void refreshPage();
    // The still picture of the page going out; absent at rest.
    QWidget* leavingPage() const;
    OnboardingActionRow* actionRow() const { return row_; }
    OnboardingProgressBars* progressBars() const { return bars_; }
    QWidget* pageLayer() const { return layer_; }
    OnboardingGridLines* gridLines() const { return grid_; }
    // The open sheet; absent when closed, also while it fades out.
    OnboardingChangeSheet* changeSheet() const { return sheetClosing_ ? nullptr : sheet_; }
    // The sheet's opacity as drawn now, 0 without one.
    double sheetOpacity() const;

    // The motion as drawn now: the pages' slides (the leaving one only while a page goes) and the opening.
    OnboardingMotion::Slide arrivingSlide() const;
    std::optional<OnboardingMotion::Slide> leavingSlide() const;
    OnboardingMotion::Rise opening() const;

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    class LeavingPicture;

    void build();
    void syncPages();
    void syncSheet();
    void apply();
    Date now() const;
    // Seconds into the page change, or a long time after when no page is going.
    double pageElapsed() const;
    double openingElapsed() const;

    OnboardingModel& model_;
    std::size_t observer_;
    QWidget* ground_ = nullptr;
    QWidget* layer_ = nullptr;
    OnboardingProgressBars* bars_ = nullptr;
    QWidget* pages_ = nullptr;
    OnboardingPageView* arriving_ = nullptr;
    LeavingPicture* leaving_ = nullptr;
    std::optional<OnboardingPage> leavingPage_;
    OnboardingActionRow* row_ = nullptr;
    OnboardingGridLines* grid_ = nullptr;
    OnboardingChangeSheet* sheet_ = nullptr;
    bool sheetClosing_ = false;
    std::optional<Date> sheetSince_;
    FrameDemand frames_;
};

} // namespace brevora
