#pragma once

#include <functional>

#include <QAccessible>

namespace brevora {

// Hears the toolkit say that assistive technology came or went, so that what depends on it need not ask each time.
// Installed while it lives. Main thread only.
class AssistiveTechWatch final : public QAccessible::ActivationObserver {
public:
    AssistiveTechWatch();
    ~AssistiveTechWatch() override;
    AssistiveTechWatch(const AssistiveTechWatch&) = delete;
    AssistiveTechWatch& operator=(const AssistiveTechWatch&) = delete;

    // Called with each change; one listener.
    std::function<void()> changed;

    void accessibilityActiveChanged(bool active) override;
};

} // namespace brevora
