#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include "Tests/Support/ChildProcess.hpp"
#include "../Overlay/OverlayControllerFixture.hpp"

// This program runs Qt on X11, on an X server of its own: Xvfb, started before the shared main starts the
// application, ended after it has gone.
namespace {

struct XServer {
    std::unique_ptr<brevora::testing::ChildProcess> process;
    std::string failure;
};

XServer& xServer() {
    static XServer server = [] {
        XServer started;
        const QString program = QStandardPaths::findExecutable("Xvfb");
        if (program.isEmpty()) {
            started.failure = "Xvfb is not installed (scripts/bootstrap installs it)";
            return started;
        }
        try {
            // With -displayfd the server picks a free display and writes its number once it accepts clients.
            started.process = std::make_unique<brevora::testing::ChildProcess>(std::vector<std::string>{
                program.toStdString(), "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
            const auto number = started.process->readLine(std::chrono::seconds(20));
            if (!number || number->empty()) {
                started.failure = "Xvfb started but named no display";
                return started;
            }
            qputenv("DISPLAY", QByteArray(":") + QByteArray::fromStdString(*number));
            qputenv("QT_QPA_PLATFORM", "xcb");
        } catch (const std::exception& error) {
            started.failure = std::string("Xvfb could not be started: ") + error.what();
        }
        return started;
    }();
    return server;
}

const bool serverAsked = (xServer(), true);

} // namespace

using namespace brevora;
using namespace brevora::overlaytest;

namespace {

// Another client of the same X server, as a password prompt or any other application would be.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~OtherClient() { xcb_disconnect(connection_); }

    // Whether it could take the keyboard; it lets go again at once.
    xcb_grab_status_t grabKeyboard() {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        auto* reply = xcb_grab_keyboard_reply(
            connection_,
            xcb_grab_keyboard(connection_, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const auto status = reply ? xcb_grab_status_t(reply->status) : XCB_GRAB_STATUS_FROZEN;
        std::free(reply);
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        return status;
    }

private:
    xcb_connection_t* connection_;
};

class KeyboardGrabTest : public OverlayControllerFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(serverAsked);
        ASSERT_TRUE(xServer().failure.empty()) << xServer().failure;
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        begin({});
        screensInUse = OverlayScreens::forDesktop();
        windowsInUse = WindowFocus::forPlatform();
        makeController();
    }
    void showOverlay() {
        controller->present(session);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&primary()));
        QGuiApplication::processEvents();
    }
    // Until Qt has sent what it queued for the server.
    static void flush() {
        for (int i = 0; i < 3; ++i) QGuiApplication::processEvents();
    }

    OtherClient other;
};

} // namespace

TEST_F(KeyboardGrabTest, NoOtherClientGetsTheKeyboardWhileTheOverlayShows) {
    ASSERT_EQ(other.grabKeyboard(), XCB_GRAB_STATUS_SUCCESS) << "free before the overlay";
    showOverlay();
    EXPECT_EQ(other.grabKeyboard(), XCB_GRAB_STATUS_ALREADY_GRABBED);

    controller->dismiss();
    clock->advance(0.2);
    flush();
    EXPECT_EQ(other.grabKeyboard(), XCB_GRAB_STATUS_ALREADY_GRABBED) << "held through the fade-out";
    clock->advance(0.15);
    ASSERT_EQ(closed, 1);
    flush();
    EXPECT_EQ(other.grabKeyboard(), XCB_GRAB_STATUS_SUCCESS);
}

TEST_F(KeyboardGrabTest, AControllerDestroyedWhileFadingLetsGoOfTheKeyboard) {
    showOverlay();
    ASSERT_EQ(other.grabKeyboard(), XCB_GRAB_STATUS_ALREADY_GRABBED);
    controller->dismiss();
    clock->advance(0.1);
    controller.reset();
    flush();
    EXPECT_EQ(other.grabKeyboard(), XCB_GRAB_STATUS_SUCCESS);
}
