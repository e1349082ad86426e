#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Brevora/Overlay/Lockdown.hpp"
#include "OverlayFakes.hpp"
#include "ViewFixture.hpp"

using namespace brevora;
using namespace brevora::overlaytest;

namespace {

// A session on a hand-moved clock, two shown panels and a lockdown engaged on them; a line edit in a window of its
// own stands for the rest of the application.
class LockdownTest : public ViewFixture {
protected:
    void SetUp() override {
        begin({});
        primary = std::make_unique<OverlayPanel>(true, QRect(0, 0, 640, 400), nullptr, true);
        secondary = std::make_unique<OverlayPanel>(false, QRect(640, 0, 640, 400), nullptr, true);
        other.show();
        engage();
    }
    void TearDown() override {
        lockdown.reset();
        QApplication::processEvents();
    }

    void engage() {
        lockdown = std::make_unique<Lockdown>(session, windows);
        lockdown->engage({primary.get(), secondary.get()});
        QApplication::processEvents();
    }
    // Qt's own path for a typed key, auto-repeat included.
    static void key(QWidget* target, bool press, Qt::Key key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false) {
        QTest::simulateEvent(target, press, key, modifiers, QString(), repeat);
    }
    // Activation goes through the platform, and the retake follows one event-loop turn later.
    static void settle() {
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
    }

    std::shared_ptr<FakeWindowFocus> windows = std::make_shared<FakeWindowFocus>();
    QuietOffscreenPlatform quiet;
    std::unique_ptr<OverlayPanel> primary;
    std::unique_ptr<OverlayPanel> secondary;
    QLineEdit other;
    std::unique_ptr<Lockdown> lockdown;
};

} // namespace

TEST_F(LockdownTest, EveryKeyIsTheOverlaysUntilReleased) {
    bool shortcutFired = false;
    QAction quit(&other);
    quit.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit.setShortcutContext(Qt::ApplicationShortcut);
    other.addAction(&quit);
    QObject::connect(&quit, &QAction::triggered, [&] { shortcutFired = true; });

    QTest::keyClicks(&other, "ab");
    QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(other.text(), "");
    EXPECT_FALSE(shortcutFired) << "no shortcut of the application fires while engaged";
    EXPECT_TRUE(lockdown->heldKeys().empty()) << "every key came up again";

    lockdown->release();
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    QTest::keyClicks(&other, "ab");
    QTest::keyClick(&other, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(other.text(), "ab");
    EXPECT_TRUE(shortcutFired);
}

TEST_F(LockdownTest, TheKeysOfTheOverlayReachTheSession) {
    QTest::keyClick(primary.get(), Qt::Key_Tab);
    EXPECT_EQ(session->focus(), FocusStop::done());
    QTest::keyClick(primary.get(), Qt::Key_Tab);
    EXPECT_EQ(session->focus(), FocusStop::more());
    QTest::keyClick(primary.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(session->focus(), FocusStop::done()) << "Shift-Tab goes back";

    // Each activating key, on a ready exercise with Done in focus, finishes it.
    for (const auto& [name, key, modifiers] : {std::tuple{"Return", Qt::Key_Return, Qt::KeyboardModifiers()},
                                              std::tuple{"keypad Enter", Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)},
                                              std::tuple{"Space", Qt::Key_Space, Qt::KeyboardModifiers()}}) {
        SCOPED_TRACE(name);
        lockdown.reset();
        begin({});
        toReady();
        engage();
        QTest::keyClick(primary.get(), key, modifiers);
        EXPECT_TRUE(session->doneAt().has_value());
    }
}

TEST_F(LockdownTest, EscHeldThreeSecondsSnoozesThroughTheAutoRepeat) {
    key(primary.get(), true, Qt::Key_Escape);
    clock->advance(1);
    // X11's auto-repeat: a release and a press, both marked as repeats, every few dozen milliseconds.
    for (int i = 0; i < 15; ++i) {
        key(primary.get(), false, Qt::Key_Escape, {}, true);
        key(primary.get(), true, Qt::Key_Escape, {}, true);
        clock->advance(0.1);
        ASSERT_TRUE(session->isHoldingEsc()) << "after " << i + 1 << " repeats";
        ASSERT_EQ(lockdown->heldKeys().size(), 1u);
    }
    clock->advance(ExerciseSession::escHold - 2.5 + 0.01);
    EXPECT_EQ(session->phase(), ExerciseSession::Phase::snoozed);
    key(primary.get(), false, Qt::Key_Escape);
    EXPECT_TRUE(lockdown->heldKeys().empty());
}

TEST_F(LockdownTest, HeldKeysCountKeysThatWentDownWhileEngagedAndNoModifiers) {
    key(primary.get(), false, Qt::Key_A);
    EXPECT_TRUE(lockdown->heldKeys().empty()) << "a key pressed before the lockdown comes up uncounted";

    key(primary.get(), true, Qt::Key_Shift, Qt::ShiftModifier);
    key(primary.get(), true, Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(lockdown->heldKeys().empty()) << "modifiers are never held";
    key(primary.get(), true, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    key(primary.get(), true, Qt::Key_B);
    EXPECT_EQ(lockdown->heldKeys().size(), 2u);
    key(primary.get(), false, Qt::Key_A);
    EXPECT_EQ(lockdown->heldKeys().size(), 1u);

    // Scan codes tell keys apart when the platform gives them, whatever the key's meaning.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, 54, 0, 0);
    QKeyEvent releaseOther(QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier, 55, 0, 0);
    QApplication::sendEvent(primary.get(), &press);
    QApplication::sendEvent(primary.get(), &releaseOther);
    EXPECT_EQ(lockdown->heldKeys().size(), 2u);

    lockdown->release();
    EXPECT_EQ(lockdown->heldKeys().size(), 2u) << "release keeps what it knew";
    key(primary.get(), false, Qt::Key_B);
    EXPECT_EQ(lockdown->heldKeys().size(), 2u) << "released, it counts nothing";
}

TEST_F(LockdownTest, TheKeyboardComesBackUnlessAnAgentHasIt) {
    EXPECT_EQ(QWidget::keyboardGrabber(), primary.get());

    // Another application's window: taken back at once.
    primary->releaseKeyboard();
    windows->activateOther(7);
    EXPECT_EQ(QWidget::keyboardGrabber(), primary.get());

    // A password prompt keeps the keyboard, until another window becomes active.
    windows->agents = {9};
    windows->activateOther(9);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    windows->activateOther(7);
    EXPECT_EQ(QWidget::keyboardGrabber(), primary.get());

    // One of ours: nothing.
    windows->ours = {3};
    primary->releaseKeyboard();
    windows->activateOther(3);
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
}

TEST_F(LockdownTest, LosingFocusRetakesTheKeyboardUnlessAnAgentHasItOrItWasReleased) {
    settle();
    ASSERT_TRUE(primary->isActiveWindow());
    primary->releaseKeyboard();
    other.activateWindow();
    settle();
    EXPECT_TRUE(primary->isActiveWindow());
    EXPECT_EQ(QWidget::keyboardGrabber(), primary.get());

    windows->agents = {9};
    windows->active = 9;
    other.activateWindow();
    settle();
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr) << "the agent gets the keys";

    windows->active.reset();
    lockdown->release();
    other.activateWindow();
    settle();
    EXPECT_TRUE(other.isActiveWindow());
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);

    // A secondary panel never takes the keyboard.
    EXPECT_TRUE(secondary->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(primary->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
}
