#pragma once

#include "BrevoraCore/Onboarding/OnboardingPage.hpp"

#include <functional>

#include <QWidget>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora {

class OnboardingModel;

// One page of the onboarding window over the whole 620 × 560, built afresh for each entry of the page: the page's
// own widget over the model, as the window's context (still or not) says when it is made.
class OnboardingPageView final : public QWidget, public AccessibleItem {
public:
    OnboardingPageView(OnboardingPage page, OnboardingModel& model, QWidget* parent = nullptr);

    OnboardingPage page() const { return page_; }
    QWidget* content() const { return content_; }
    // Reads the settings and the model again, as the page does on every change the model tells of.
    void refresh();

    AccessibleFacts accessibleFacts() const override { return {.role = QAccessible::Grouping}; }

private:
    OnboardingPage page_;
    QWidget* content_ = nullptr;
    std::function<void()> refresh_;
};

} // namespace brevora
