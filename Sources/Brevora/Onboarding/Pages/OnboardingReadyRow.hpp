#pragma once

#include "Brevora/Widgets/Accessible.hpp"

#include <QWidget>
#include <optional>
#include <string>

namespace brevora {

class OnboardingButton;

// One 55 pt row of the ready page's 524 pt column: a title over an optional one-line detail at the leading
// edge, read as one element, and an optional control at the trailing end, 4 pt in from both sides. The widget
// spans the window's width, so that the control's focus ring is never cut.
class OnboardingReadyRow final : public QWidget, public AccessibleItem {
public:
    static constexpr double rowHeight = 55;
    static constexpr double inset = 4;
    static constexpr double controlGap = 16;
    static constexpr double titleSize = 15.5;
    static constexpr double detailSize = 13;
    static constexpr double lineGap = 2;

    // The row takes the control as its child.
    OnboardingReadyRow(std::string title, std::optional<std::string> detail, OnboardingButton* control,
                       QWidget* parent = nullptr);

    void setTexts(std::string title, std::optional<std::string> detail);
    OnboardingButton* control() const { return control_; }
    QWidget* textColumn() const { return text_; }

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    void layOut();

    OnboardingButton* control_;
    QWidget* text_;
};

} // namespace brevora
