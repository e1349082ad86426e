#pragma once

#include "Brevora/Widgets/Accessible.hpp"

#include <QPointer>
#include <QWidget>
#include <QSizeF>
#include <cstddef>

namespace brevora {

class OnboardingHoursPopover;
class OnboardingModel;
class OnboardingPageFrame;
struct OnboardingPopoverPlacement;
class OnboardingQuietPill;
class OnboardingReadyRow;
class OnboardingSwitch;

// The last page: how the exercises start, the working hours in words with their Change pill, and Open at
// login, between hairlines. Change toggles the model's `showsHours`: live, the hours editor is a pop-up
// window below the pill, open exactly while the flag is set (a click outside or Escape closes it and clears
// the flag); drawn still, it is painted in the page over its shadow. Both open at the one place
// `OnboardingPopoverPlacement` gives, pointing up at the pill, so the pill's row stays uncovered.
class OnboardingReadyPage final : public QWidget, public AccessibleItem {
public:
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
    // Where the editor of this size opens in the page.
    OnboardingPopoverPlacement popoverPlace(const QSizeF& size) const;
    void placeStillPopover();
    void placePopup();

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
