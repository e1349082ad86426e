#pragma once

#include <vector>

#include <QAccessible>

#include "Brevora/Widgets/Accessible.hpp"

namespace brevora::testing {

// What assistive technology is told while one of these lives, kept in place of reaching the desktop.
class AccessibilityListener {
public:
    struct Told {
        QAccessible::Event type;
        QAccessible::Id id;
        QObject* object;
        // For a change of state: which states changed.
        QAccessible::State changed;
    };

    AccessibilityListener() {
        Accessible::setEventSink([this](QAccessibleEvent& event) {
            QAccessible::State changed;
            if (event.type() == QAccessible::StateChanged)
                changed = static_cast<QAccessibleStateChangeEvent&>(event).changedStates();
            told_.push_back({event.type(), QAccessible::uniqueId(event.accessibleInterface()), event.object(), changed});
        });
    }
    ~AccessibilityListener() { Accessible::setEventSink(nullptr); }
    AccessibilityListener(const AccessibilityListener&) = delete;
    AccessibilityListener& operator=(const AccessibilityListener&) = delete;

    const std::vector<Told>& told() const { return told_; }

private:
    std::vector<Told> told_;
};

} // namespace brevora::testing
