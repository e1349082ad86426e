#pragma once

#include "Brevora/Widgets/Accessible.hpp"
#include "BrevoraCore/Day/Weekday.hpp"

#include <QPainterPath>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace brevora {

class OnboardingChip;
class OnboardingModel;
class OnboardingTimeMenu;

// The editor of working hours: a chip per weekday in the calendar's week order, then the From and Until
// menus. Its controls act at once, without the page's settle rule, and the lone work day's chip is disabled.
// It reads the settings, the calendar and the clock style afresh on every refresh, and keeps its ideal size:
// 18 pt of padding round the two sections on the plate colour, corners of 12 pt, and above the card an arrow
// that points up at the button that opened it.
class OnboardingHoursPopover final : public QWidget, public AccessibleItem {
public:
    static constexpr double padding = 18;
    static constexpr double sectionGap = 16;
    static constexpr double labelHeight = 15;
    static constexpr double labelGap = 8;
    static constexpr double chipHeight = 28;
    static constexpr double chipGap = 4;
    static constexpr double columnGap = 14;
    static constexpr double cornerRadius = 12;
    static constexpr double arrowHeight = 10;
    static constexpr double arrowWidth = 20;

    OnboardingHoursPopover(OnboardingModel& model, QWidget* parent = nullptr);

    // Told after each change the popover made, so that whoever shows it can draw the new settings.
    std::function<void()> changed;
    // A faint edge round the card and its arrow, for a popover shown with no shadow to set it off from the dark
    // window under it.
    bool outlined = false;

    void refresh();
    // The arrow tip's distance from the leading edge; the middle until set.
    void setArrowX(double x);
    double arrowX() const { return arrowX_ ? *arrowX_ : width() / 2.0; }
    // The card under the arrow, in the popover's coordinates.
    QRectF card() const;
    // The card and its arrow: what the popover paints.
    QPainterPath shape() const;
    const std::vector<OnboardingChip*>& chips() const { return chips_; }
    OnboardingChip* chip(Weekday day) const;
    OnboardingTimeMenu* fromMenu() const { return from_; }
    OnboardingTimeMenu* untilMenu() const { return until_; }

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void layOut();
    void after(const std::function<void()>& change);

    OnboardingModel& model_;
    std::vector<Weekday> week_;
    std::vector<OnboardingChip*> chips_;
    OnboardingTimeMenu* from_;
    OnboardingTimeMenu* until_;
    double untilLeft_ = 0;
    std::optional<double> arrowX_;
};

} // namespace brevora
