#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "Brevora/Overlay/Lockdown.hpp"
#include "OverlayFakes.hpp"
#include "ViewFixture.hpp"

using namespace brevora;
using namespace brevora::overlaytest;

namespace {

// Stands for the toolkit's bridge to the screen reader: it watches the whole application, takes each typed key as the
// key comes to a window, and gives back, posted, every key the screen reader does not keep.
class ScreenReaderListener final : public QObject {
public:
    ScreenReaderListener() { qApp->installEventFilter(this); }
    ~ScreenReaderListener() override { qApp->removeEventFilter(this); }

    std::function<bool(const QKeyEvent&)> keeps = [](const QKeyEvent&) { return false; };
    // Each key press heard, with whether the overlay had seen it by then.
    std::function<bool()> overlaySawIt = [] { return false; };
    std::vector<std::pair<int, bool>> pressesHeard;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!event->spontaneous() || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (key.type() == QEvent::KeyPress) pressesHeard.emplace_back(key.key(), overlaySawIt());
        if (!keeps(key)) {
            QCoreApplication::postEvent(watched, new QKeyEvent(key.type(), key.key(), key.modifiers(),
                                                               key.nativeScanCode(), key.nativeVirtualKey(),
                                                               key.nativeModifiers(), key.text(), key.isAutoRepeat()));
        }
        return true;
    }
};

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
    // A key as X11 gives it, with its keycode as the scan code; `marked` is Qt's auto-repeat mark.
    void typed(bool press, Qt::Key key, quint32 scanCode, bool marked = false) {
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, scanCode, 0, 0,
                        QString(), marked);
        QApplication::sendEvent(primary.get(), &event);
    }
    void restart() {
        lockdown.reset();
        begin({});
        engage();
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

TEST_F(LockdownTest, TheScreenReaderHearsEveryTypedKeyFirstAndTheOverlayGetsTheRestOnce) {
    // The screen reader already listening when the exercise comes, or turned on while it is up.
    for (const bool listeningFirst : {true, false}) {
        SCOPED_TRACE(listeningFirst ? "listening before the lockdown" : "listening after it");
        lockdown.reset();
        begin({});
        toReady();
        std::optional<ScreenReaderListener> reader;
        if (listeningFirst) reader.emplace();
        engage();
        if (!listeningFirst) reader.emplace();
        QWindow* window = primary->windowHandle();
        ASSERT_NE(window, nullptr);
        const auto typed = [window](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
            QTest::keyPress(window, key, modifiers);
            QTest::keyRelease(window, key, modifiers);
            QApplication::processEvents();
        };

        // What the screen reader keeps (its own command, Insert with a letter) does nothing here.
        reader->keeps = [](const QKeyEvent& key) { return key.key() == Qt::Key_Insert || key.key() == Qt::Key_T; };
        typed(Qt::Key_Insert);
        typed(Qt::Key_T);
        EXPECT_TRUE(lockdown->heldKeys().empty());

        // Tab once moves the focus once; the screen reader heard it before the overlay did.
        reader->overlaySawIt = [this] { return session->focus().has_value(); };
        typed(Qt::Key_Tab);
        EXPECT_EQ(session->focus(), FocusStop::done()) << "the overlay got Tab exactly once";

        // Esc still holds, and Return still presses Done.
        reader->overlaySawIt = [this] { return session->isHoldingEsc(); };
        QTest::keyPress(window, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(session->isHoldingEsc());
        QTest::keyRelease(window, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(session->isHoldingEsc());
        EXPECT_TRUE(lockdown->heldKeys().empty());
        reader->overlaySawIt = [this] { return session->doneAt().has_value(); };
        typed(Qt::Key_Return);
        EXPECT_TRUE(session->doneAt().has_value());

        const std::vector<std::pair<int, bool>> heard{{Qt::Key_Insert, false}, {Qt::Key_T, false},
                                                      {Qt::Key_Tab, false}, {Qt::Key_Escape, false},
                                                      {Qt::Key_Return, false}};
        EXPECT_EQ(reader->pressesHeard, heard);
    }
}

TEST_F(LockdownTest, EscHeldThreeSecondsSnoozesThroughTheAutoRepeat) {
    // X11's auto-repeat: a release and a press every few dozen milliseconds. Qt marks both as repeats when the press
    // already waits behind the release, and neither when it has not come yet; the server has the key down throughout.
    constexpr quint32 esc = 9;
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "marked by Qt" : "unmarked");
        restart();
        lockdown->keyIsDown = [](std::uint32_t code) { return code == esc; };
        typed(true, Qt::Key_Escape, esc);
        clock->advance(1);
        for (int i = 0; i < 15; ++i) {
            typed(false, Qt::Key_Escape, esc, marked);
            typed(true, Qt::Key_Escape, esc, marked);
            clock->advance(0.1);
            ASSERT_TRUE(session->isHoldingEsc()) << "after " << i + 1 << " repeats";
            ASSERT_EQ(lockdown->heldKeys().size(), 1u);
        }
        clock->advance(ExerciseSession::escHold - 2.5 - 0.02);
        EXPECT_NE(session->phase(), ExerciseSession::Phase::snoozed) << "the hold counts from the first press";
        clock->advance(0.03);
        EXPECT_EQ(session->phase(), ExerciseSession::Phase::snoozed);
        lockdown->keyIsDown = [](std::uint32_t) { return false; };
        typed(false, Qt::Key_Escape, esc);
        EXPECT_TRUE(lockdown->heldKeys().empty());
    }
}

TEST_F(LockdownTest, AReleaseCountsOnlyWhenTheServerHasTheKeyUp) {
    constexpr quint32 esc = 9;
    struct Step {
        bool press;
        bool marked;
        bool downAfter; // what the server says after the event
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool held;
    };
    const std::vector<Case> cases{
        {"a repeat Qt marked", {{true, false, true}, {false, true, true}, {true, true, true}}, true},
        {"a repeat's release whose press has not come", {{true, false, true}, {false, false, true}}, true},
        {"then that press, unmarked", {{true, false, true}, {false, false, true}, {true, false, true}}, true},
        {"a real release", {{true, false, true}, {false, false, false}}, false},
        {"a repeat, then the real release",
         {{true, false, true}, {false, false, true}, {true, false, true}, {false, false, false}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        bool down = false;
        lockdown->keyIsDown = [&down](std::uint32_t code) { return code == esc && down; };
        for (const Step& step : c.steps) {
            down = step.downAfter;
            typed(step.press, Qt::Key_Escape, esc, step.marked);
        }
        EXPECT_EQ(lockdown->heldKeys().size(), c.held ? 1u : 0u);
        EXPECT_EQ(session->isHoldingEsc(), c.held) << "the session sees the key as the lockdown does";
    }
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
