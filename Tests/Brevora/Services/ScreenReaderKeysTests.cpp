#include <memory>
#include <string>
#include <vector>

#include <QDBusArgument>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "Brevora/Services/ScreenReaderKeys.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

constexpr const char* controllerInterface = "org.a11y.atspi.DeviceEventController";

// What reached a window: each key as "press a", "release a".
class KeyLog final : public QObject {
public:
    std::vector<std::string> keys;

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return QObject::event(event);
        const auto* key = static_cast<QKeyEvent*>(event);
        keys.push_back((event->type() == QEvent::KeyPress ? "press " : "release ") + key->text().toStdString());
        return true;
    }
};

// A key as the registry was told of it: pressed (0) or released (1), its name or text, its modifier bits.
struct Told {
    uint type = 0;
    QString text;
    int modifiers = 0;
    bool isText = false;
};

Told toldOf(const QVariant& stroke) {
    const auto argument = stroke.value<QDBusArgument>();
    Told told;
    int symbol = 0, scanCode = 0, timestamp = 0;
    argument.beginStructure();
    argument >> told.type >> symbol >> scanCode >> told.modifiers >> timestamp >> told.text >> told.isText;
    argument.endStructure();
    return told;
}

// The accessibility registry on a bus of the test's own, passing each key to a screen reader that answers as the
// test says: it takes "q" for a command of its own and is slow over "z".
class ScreenReaderKeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bus = std::make_unique<PrivateBus>();
        registry = std::make_unique<BusMock>(*bus, "org.a11y.atspi.Registry",
                                             "/org/a11y/atspi/registry/deviceeventcontroller", controllerInterface);
    }
    static void TearDownTestSuite() {
        registry.reset();
        bus.reset();
    }
    void SetUp() override {
        registry->reset();
        registry->control("ClearCalls", {});
        registry->addMethod(controllerInterface, "NotifyListenersSync", "(uiiiisb)", "b",
                            "import time\n"
                            "if args[0][5] == 'z': time.sleep(0.4)\n"
                            "ret = args[0][5] == 'q'");
    }

    std::unique_ptr<ScreenReaderKeys> relay(std::chrono::milliseconds patience = ScreenReaderKeys::patience) {
        return std::make_unique<ScreenReaderKeys>([] { return bus->connection(); }, [this] { return listening; },
                                                  patience);
    }

    // A key typed on the display server, as the toolkit makes one.
    static QKeyEvent key(QEvent::Type type, int code, const QString& text) {
        return QKeyEvent(type, code, Qt::NoModifier, 0, 0, 0, text);
    }

    static void tap(ScreenReaderKeys& keys, QObject& window, char letter) {
        const QString text(QChar::fromLatin1(letter));
        const int code = Qt::Key_A + (letter - 'a');
        EXPECT_TRUE(keys.hold(&window, key(QEvent::KeyPress, code, text)));
        EXPECT_TRUE(keys.hold(&window, key(QEvent::KeyRelease, code, text)));
    }

    static inline std::unique_ptr<PrivateBus> bus;
    static inline std::unique_ptr<BusMock> registry;
    bool listening = true;
};

} // namespace

TEST_F(ScreenReaderKeysTest, EachKeyGoesOnAfterItsOwnAnswerInTheOrderTypedAndTheScreenReadersOwnNever) {
    auto keys = relay();
    KeyLog window;
    // "z" is answered after 400 ms, four times what the toolkit waits; "q" is the screen reader's.
    for (const char letter : {'a', 'z', 'q', 'b'}) tap(*keys, window, letter);
    EXPECT_TRUE(window.keys.empty()) << "a key went on before the screen reader had it";

    ASSERT_TRUE(QTest::qWaitFor([&] { return window.keys.size() >= 6; }, 5000)) << window.keys.size();
    QTest::qWait(100);
    EXPECT_EQ(window.keys, (std::vector<std::string>{"press a", "release a", "press z", "release z", "press b",
                                                     "release b"}));

    // Each key was told as the toolkit tells it: pressed or released, with its text.
    const auto calls = registry->methodCalls("NotifyListenersSync");
    ASSERT_EQ(calls.size(), 8u);
    const Told release = toldOf(calls[1][0]);
    EXPECT_EQ(release.type, 1u);
    EXPECT_EQ(release.text, "a");
    EXPECT_TRUE(release.isText);
}

TEST_F(ScreenReaderKeysTest, KeysTheScreenReaderNamesGoByTheirNamesWithTheirModifiers) {
    auto keys = relay();
    KeyLog window;
    EXPECT_TRUE(keys->hold(&window, QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::ShiftModifier, 0, 0, 0, "\t")));
    EXPECT_TRUE(keys->hold(&window, QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::KeypadModifier)));
    EXPECT_TRUE(keys->hold(&window, QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, 0, 0, 0, " ")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.keys.size() == 3; }, 5000));
    const auto calls = registry->methodCalls("NotifyListenersSync");
    ASSERT_EQ(calls.size(), 3u);
    const struct {
        QString name;
        int modifiers;
    } told[] = {{"Tab", 1 << 0}, {"KP_Page_Down", 0}, {"space", 1 << 2}};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(toldOf(calls[i][0]).text, told[i].name);
        EXPECT_EQ(toldOf(calls[i][0]).modifiers, told[i].modifiers) << told[i].name.toStdString();
    }
}

TEST_F(ScreenReaderKeysTest, AScreenReaderThatDoesNotAnswerHoldsTheKeysNoLongerThanItsPatience) {
    auto keys = relay(std::chrono::milliseconds(300));
    KeyLog window;
    registry->stopAnswering();
    tap(*keys, window, 'a');
    tap(*keys, window, 'b');
    const bool delivered = QTest::qWaitFor([&] { return window.keys.size() == 4; }, 3000);
    registry->resume();
    ASSERT_TRUE(delivered);
    EXPECT_EQ(window.keys, (std::vector<std::string>{"press a", "release a", "press b", "release b"}));
}

TEST_F(ScreenReaderKeysTest, WithNoScreenReaderAKeyGoesOnAtOnce) {
    KeyLog window;
    listening = false;
    EXPECT_FALSE(relay()->hold(&window, key(QEvent::KeyPress, Qt::Key_A, "a")));

    // Nor where its bus cannot be reached.
    listening = true;
    ScreenReaderKeys unreachable([] { return std::nullopt; }, [] { return true; });
    EXPECT_FALSE(unreachable.hold(&window, key(QEvent::KeyPress, Qt::Key_A, "a")));
    EXPECT_TRUE(registry->methodCalls("NotifyListenersSync").empty());
}
