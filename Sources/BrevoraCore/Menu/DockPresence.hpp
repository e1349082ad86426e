#pragma once

#include <optional>
#include <vector>

namespace brevora {

// Whether the application presents itself as an ordinary windowed application or lives in the tray alone: the
// former exactly while one of its own windows is on screen. On Linux a mapped window is in the taskbar by itself,
// so the presence is the record of that rule and of whether a window is open.
class DockPresence {
public:
    enum Value { regular, accessory };

    // One of the application's windows, or something else on screen that counts as one.
    struct Window {
        enum class Kind { main, onboarding, handOffCallout };
        Kind kind = Kind::main;
        bool isVisible = false;

        // Every kind counts alike: what matters is being on screen.
        bool counts() const { return isVisible; }
        friend bool operator==(const Window&, const Window&) = default;
    };

    enum class Change { enter, leave };

    constexpr DockPresence(Value value) : value_(value) {} // NOLINT(google-explicit-constructor)
    // Regular when at least one window counts.
    explicit DockPresence(const std::vector<Window>& windows);

    // What it takes to come here from `previous`; none when they are the same.
    std::optional<Change> change(DockPresence previous) const;

    constexpr Value value() const { return value_; }
    friend constexpr bool operator==(DockPresence, DockPresence) = default;

private:
    Value value_;
};

} // namespace brevora
