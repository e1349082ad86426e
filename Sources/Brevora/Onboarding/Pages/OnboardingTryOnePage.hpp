#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "BrevoraCore/Support/Date.hpp"

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"

namespace brevora {

class OnboardingModel;
class OnboardingNothingYet;
class OnboardingPageFrame;
class OnboardingTryOneRow;

// The second page: one row per agent being tried, between hairlines, and after a while without a prompt the
// help 20 pt under the list, which comes and goes with a fade and a 6 pt drop. The page scrolls only when rows
// and help are taller than its zone.
class OnboardingTryOnePage final : public QWidget, public AccessibleItem {
public:
    static constexpr double listLeft = 48;

    explicit OnboardingTryOnePage(OnboardingModel& model, QWidget* parent = nullptr);
    ~OnboardingTryOnePage() override;

    OnboardingPageFrame* frame() const { return frame_; }
    const std::vector<OnboardingTryOneRow*>& rows() const { return rows_; }
    // Shown or on its way out; absent otherwise.
    OnboardingNothingYet* nothingYet() const { return help_; }
    bool scrolls() const { return scrolls_; }
    double contentHeight() const { return contentHeight_; }

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    void refresh();
    void rebuildList();
    void moveHelp();
    Date now() const;

    OnboardingModel& model_;
    std::size_t observer_;
    QWidget* content_;
    OnboardingPageFrame* frame_;
    std::vector<OnboardingTryOneRow*> rows_;
    std::vector<QWidget*> hairlines_;
    double listHeight_ = 0;
    OnboardingNothingYet* help_ = nullptr;
    bool helpShown_ = false;
    std::optional<Date> helpSince_;
    bool scrolls_ = false;
    double contentHeight_ = -1;
    FrameDemand frames_;
};

} // namespace brevora
