#pragma once

#include <vector>

#include <QAccessible>

namespace brevora::testing {

// What assistive technology is told while one of these lives: the toolkit's accessibility turned on, as a screen
// reader turns it on, and every event kept in place of reaching the desktop. One at a time.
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
        events().clear();
        QAccessible::setActive(true);
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            QAccessible::State changed;
            if (event->type() == QAccessible::StateChanged)
                changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
            events().push_back({event->type(), QAccessible::uniqueId(event->accessibleInterface()), event->object(),
                                changed});
        });
    }
    ~AccessibilityListener() {
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
    }
    AccessibilityListener(const AccessibilityListener&) = delete;
    AccessibilityListener& operator=(const AccessibilityListener&) = delete;

    const std::vector<Told>& told() const { return events(); }

private:
    static std::vector<Told>& events() {
        static std::vector<Told> kept;
        return kept;
    }
};

} // namespace brevora::testing
