#include "Brevora/Services/WindowFocus.hpp"

#include "Brevora/Services/X11WindowFocus.hpp"

namespace brevora {

namespace {

// Wayland and the rest: no window of another application can be seen, and the compositor gives the keyboard back.
class NoWindowFocus final : public WindowFocus {
public:
    std::optional<Window> activeWindow() const override { return std::nullopt; }
    bool isOurs(Window) const override { return false; }
    bool isNeverInterrupted(Window) const override { return false; }
    bool exists(Window) const override { return false; }
    void activate(Window) override {}
};

} // namespace

std::shared_ptr<WindowFocus> WindowFocus::forPlatform() {
    if (auto x11 = X11WindowFocus::make()) return x11;
    return std::make_shared<NoWindowFocus>();
}

} // namespace brevora
