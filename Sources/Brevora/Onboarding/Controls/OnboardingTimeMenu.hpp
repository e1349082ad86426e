#pragma once

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPopUpMenu.hpp"

#include <string>
#include <vector>

namespace brevora {

// A glass capsule that shows a time and, clicked, opens the desktop's menu of the times it offers over
// itself. At least 96 × 28; spoken as its label with the shown time as value and as its text, where the screen reader reads a popup's value. Drawn still it has no anchor,
// so a menu would open at the pointer.
class OnboardingTimeMenu final : public OnboardingButton {
public:
    static constexpr double minWidth = 96;
    static constexpr double menuHeight = 28;
    static constexpr double padding = 12;
    static constexpr double chevronGap = 6;

    OnboardingTimeMenu(std::string title, std::string label, std::vector<OnboardingPopUpMenu::Entry> entries,
                       QWidget* parent = nullptr);

    void setTitle(std::string title);
    const std::string& title() const { return title_; }
    void setEntries(std::vector<OnboardingPopUpMenu::Entry> entries) { entries_ = std::move(entries); }
    const std::vector<OnboardingPopUpMenu::Entry>& entries() const { return entries_; }
    OnboardingPopUpMenu& menu() { return menu_; }
    // The capsule's own place, where the chosen time opens.
    QWidget* anchor() const { return anchor_; }

    AccessibleFacts accessibleFacts() const override;

protected:
    void paintControl(QPainter& painter) override;
    // Where it takes the toolkit's focus, the ring follows that focus.
    bool drawsRing() const override { return focusPolicy() == Qt::NoFocus ? focused() : hasFocus(); }

private:
    void open();

    std::string title_;
    std::string label_;
    std::vector<OnboardingPopUpMenu::Entry> entries_;
    QWidget* anchor_ = nullptr;
    OnboardingPopUpMenu menu_;
};

} // namespace brevora
