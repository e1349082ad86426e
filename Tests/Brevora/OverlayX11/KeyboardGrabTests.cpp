#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include "Brevora/Services/WindowBlur.hpp"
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

    // Stands for a compositing manager: holds the screen's compositing selection, or lets go of it.
    void composite(bool on) {
        if (!selectionOwner_) {
            selectionOwner_ = xcb_generate_id(connection_);
            xcb_create_window(connection_, 0, selectionOwner_, root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                              XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        xcb_set_selection_owner(connection_, on ? selectionOwner_ : XCB_WINDOW_NONE, atom("_NET_WM_CM_S0"),
                                XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }
    // Stands for KWin's blur: the mark it puts on the root window while it runs, or its removal.
    void markBlur(bool on) {
        if (on) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root(), atom(blurRegion), XCB_ATOM_CARDINAL, 32, 0,
                                nullptr);
        } else {
            xcb_delete_property(connection_, root(), atom(blurRegion));
        }
        xcb_flush(connection_);
    }
    // Whether the window asks for the blur behind the whole of it: the property there, empty.
    bool asksForBlur(xcb_window_t window) {
        auto* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom(blurRegion), XCB_ATOM_ANY, 0, 16), nullptr);
        const bool asks = reply && reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && reply->value_len == 0;
        std::free(reply);
        return asks;
    }

private:
    static constexpr const char* blurRegion = "_KDE_NET_WM_BLUR_BEHIND_REGION";

    xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root; }
    xcb_atom_t atom(std::string_view name) {
        auto* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::uint16_t(name.size()), name.data()), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
    xcb_window_t selectionOwner_ = 0;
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

// KWin's blur on X11, as the window system tells it: asked for behind every panel only while a compositing manager
// runs and the root window carries the blur's mark; elsewhere the panels draw the opaque ink.
TEST_F(KeyboardGrabTest, ThePanelsAskForKWinsBlurOnlyWhereACompositorAnnouncesIt) {
    blurInUse = WindowBlur::forPlatform();
    makeController();
    const struct {
        const char* name;
        bool compositor;
        bool mark;
        bool blurred;
    } cases[] = {
        {"neither", false, false, false},
        {"the blur's mark with no compositing manager", false, true, false},
        {"both", true, true, true},
        {"a compositing manager whose blur has stopped", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        other.composite(c.compositor);
        other.markBlur(c.mark);
        showOverlay();
        flush();
        ASSERT_FALSE(controller->panels().empty());
        for (const auto& panel : controller->panels()) {
            EXPECT_EQ(panel->isBlurred(), c.blurred);
            EXPECT_EQ(other.asksForBlur(xcb_window_t(panel->winId())), c.blurred);
        }
        controller->dismiss();
        clock->advance(1);
        flush();
    }
    other.composite(false);
}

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
