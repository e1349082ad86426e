#pragma once

#include <cstddef>
#include <vector>

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

class OnboardingConnectRow;
class OnboardingModel;
class OnboardingPageFrame;

// The first page: the title and lede of the scan, and the five agents in a 524 pt list between hairlines, each
// row 49 high (taller with a reason that wraps) with its hairline under it. Rows and title follow the model; each row reads its agent's hook file
// from the host afresh whenever the model changes, never on a frame.
class OnboardingConnectPage final : public QWidget, public AccessibleItem {
public:
    static constexpr double listLeft = 48;

    explicit OnboardingConnectPage(OnboardingModel& model, QWidget* parent = nullptr);
    ~OnboardingConnectPage() override;

    OnboardingPageFrame* frame() const { return frame_; }
    const std::vector<OnboardingConnectRow*>& rows() const { return rows_; }

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    class FocusRing;

    void refresh();
    void placeRows();

    OnboardingModel& model_;
    std::size_t observer_;
    OnboardingPageFrame* frame_;
    QWidget* list_;
    std::vector<OnboardingConnectRow*> rows_;
    std::vector<QWidget*> hairlines_;
    FocusRing* ring_;
    bool scrolls_ = false;
};

} // namespace brevora
