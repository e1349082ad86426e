#pragma once

#include <optional>
#include <set>
#include <vector>

#include <QtGlobal>

#include "Brevora/Services/IdleInhibitor.hpp"
#include "Brevora/Services/WindowBlur.hpp"
#include "Brevora/Overlay/OverlayScreens.hpp"
#include "Brevora/Services/WindowFocus.hpp"

namespace brevora::overlaytest {

// Stand-ins for the desktop around the overlay: windows of other applications, screens with a pointer, a screen saver
// and the compositor's blur, each telling the test what the overlay asked of it.
class FakeWindowFocus final : public WindowFocus {
public:
    std::optional<Window> active;
    std::set<Window> ours;
    std::set<Window> agents;
    std::set<Window> gone;
    std::vector<Window> activated;

    std::optional<Window> activeWindow() const override { return active; }
    bool isOurs(Window window) const override { return ours.contains(window); }
    bool isNeverInterrupted(Window window) const override { return agents.contains(window); }
    bool exists(Window window) const override { return !gone.contains(window); }
    void activate(Window window) override { activated.push_back(window); }

    // Another window takes the keyboard, as the window manager would tell it.
    void activateOther(Window window) {
        active = window;
        Q_EMIT activeWindowChanged();
    }
};

class FakeScreens final : public OverlayScreens {
public:
    std::vector<Screen> list{{QRect(0, 0, 1280, 800)}, {QRect(1280, 0, 1920, 1080)}};
    QPoint at{100, 100};

    std::vector<Screen> screens() const override { return list; }
    QPoint pointer() const override { return at; }
    void change() { Q_EMIT changed(); }
};

class FakeInhibitor final : public IdleInhibitor {
public:
    bool answers = true;
    std::uint32_t nextCookie = 41;
    std::vector<QString> reasons;
    std::vector<std::uint32_t> released;

    std::optional<std::uint32_t> inhibit(const QString& reason) override {
        reasons.push_back(reason);
        if (!answers) return std::nullopt;
        return ++nextCookie;
    }
    void uninhibit(std::uint32_t cookie) override { released.push_back(cookie); }
    bool holding() const { return reasons.size() > released.size() && answers; }
};

class FakeBlur final : public WindowBlur {
public:
    bool offered = false;
    std::vector<QWindow*> asked;

    bool available() override { return offered; }
    void blurBehind(QWindow& window) override { asked.push_back(&window); }
};

// The offscreen platform warns of every raise and keyboard grab it cannot do; the overlay asks for both all the time.
class QuietOffscreenPlatform {
public:
    QuietOffscreenPlatform() { previous() = qInstallMessageHandler(&QuietOffscreenPlatform::handle); }
    ~QuietOffscreenPlatform() { qInstallMessageHandler(previous()); }
    QuietOffscreenPlatform(const QuietOffscreenPlatform&) = delete;
    QuietOffscreenPlatform& operator=(const QuietOffscreenPlatform&) = delete;

private:
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.startsWith("This plugin does not support")) return;
        if (previous()) previous()(type, context, message);
    }
};

} // namespace brevora::overlaytest
