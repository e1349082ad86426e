#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

class ScheduledWork;

// A page's title and lede: the title on one 524 × 36 line (cut, never wrapped), 10 pt below it the lede balanced
// over a 480 × 42 slot that stays when there is no lede. Unless drawn still, the screen reader moves to the title
// 0.619 s after the page appears (0.26 s with Reduce Motion).
class OnboardingPageTitle final : public QWidget, public AccessibleItem {
public:
    static constexpr double blockWidth = 524;
    static constexpr double titleHeight = 36;
    static constexpr double gap = 10;
    static constexpr double ledeWidth = 480;
    static constexpr double ledeHeight = 42;
    static constexpr double blockHeight = titleHeight + gap + ledeHeight;
    static constexpr double focusDelay = 0.619;
    static constexpr double reducedFocusDelay = 0.26;

    OnboardingPageTitle(std::string title, std::optional<std::string> lede, QWidget* parent = nullptr);
    ~OnboardingPageTitle() override;

    // New words in place: the block stays the one the screen reader was moved to.
    void setText(std::string title, std::optional<std::string> lede);

    QWidget* titleLine() const { return title_; }
    QWidget* ledeText() const { return lede_; }

    AccessibleFacts accessibleFacts() const override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void armFocus();

    QWidget* title_;
    QWidget* lede_;
    bool armed_ = false;
    std::shared_ptr<ScheduledWork> focusMove_;
};

} // namespace brevora
