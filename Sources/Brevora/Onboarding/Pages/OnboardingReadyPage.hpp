#pragma once

#include "Brevora/Kit/Accessible.hpp"

#include <QPointer>
#include <QWidget>
#include <cstddef>

namespace brevora {

class OnboardingHoursPopover;
class OnboardingModel;
class OnboardingPageFrame;
class OnboardingQuietPill;
class OnboardingReadyRow;
class OnboardingSwitch;

// The last page: how the exercises start, the working hours in words with their Change pill, and Open at
// login, between hairlines. Change toggles the model's `showsHours`: live, the hours editor is a pop-up
// window below the pill, open exactly while the flag is set (a click outside or Escape closes it and clears
// the flag); drawn still, it is painted in the page, 293 pt down and 30 pt in from the trailing edge, over
// its shadow.
class OnboardingReadyPage final : public QWidget, public AccessibleItem {
public:
    static constexpr double stillPopoverTop = 293;
    static constexpr double stillPopoverTrailing = 30;
    // Between the pill's lower edge and the editor.
    static constexpr double popupGap = 6;

    OnboardingReadyPage(OnboardingModel& model, QWidget* parent = nullptr);
    ~OnboardingReadyPage() override;

    // Reads the settings and the model again; done on every change of the model and after each control acts.
    void refresh();

    OnboardingPageFrame* frame() const { return frame_; }
    OnboardingReadyRow* row(std::size_t index) const;
    OnboardingQuietPill* changePill() const { return change_; }
    OnboardingSwitch* loginSwitch() const { return login_; }
    // The editor shown now, live in its pop-up window or drawn in the page; none while closed.
    OnboardingHoursPopover* popover() const;
    QWidget* popupWindow() const { return popup_; }

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void syncPopover();
    void openPopup();
    void closePopup();

    OnboardingModel& model_;
    std::size_t observer_;
    OnboardingPageFrame* frame_ = nullptr;
    OnboardingReadyRow* rows_[3] = {};
    OnboardingQuietPill* change_ = nullptr;
    OnboardingSwitch* login_ = nullptr;
    // Drawn still.
    OnboardingHoursPopover* stillPopover_ = nullptr;
    QWidget* stillShadow_ = nullptr;
    // Live.
    QPointer<QWidget> popup_;
};

} // namespace brevora
