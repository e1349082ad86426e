/*
 * Checks how the desktop portal's settings become the look and the colour scheme, both when first
 * read and when a change is signalled. A mock portal on a private session bus runs small Python
 * snippets that each test supplies. The bus and the mock are shared by the suite, so the staged
 * methods are cleared before each test and between table rows. Whether the window system
 * composites is not asked of the portal but comes from a callback.
 */
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "Brevora/Services/PortalDesktopSettings.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";

// A mock desktop portal on a private session bus, its settings given per test as Python.
class PortalDesktopSettingsTest : public ::testing::Test {
protected:
    // The portal is put on the bus, so the bus is made first and, at the end, released last.
    static void SetUpTestSuite() {
        bus = std::make_unique<PrivateBus>();
        portal = std::make_unique<BusMock>(*bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                           settingsInterface);
    }
    static void TearDownTestSuite() {
        portal.reset();
        bus.reset();
    }
    void SetUp() override { portal->reset(); }

    // `values` is a Python dict literal from (group, key) to the value; a key not in it is not found, as the portal
    // says of a setting it does not know. A portal before version 2 answers `Read` alone, a later one `ReadOne` too.
    static void settings(const QString& values, bool readOne = false) {
        // args holds the group and key of the call. The same code serves both methods, so they
        // cannot disagree about a value.
        const QString code = "values = " + values + "\n"
                             "if (args[0], args[1]) not in values:\n"
                             "    raise dbus.exceptions.DBusException('no such setting',"
                             " name='org.freedesktop.portal.Error.NotFound')\n"
                             "ret = values[(args[0], args[1])]";
        // The reply type v already wraps the value in one variant; a value written with
        // variant_level=1 therefore arrives in two.
        portal->addMethod(settingsInterface, "Read", "ss", "v", code);
        if (readOne) portal->addMethod(settingsInterface, "ReadOne", "ss", "v", code);
    }

    static inline std::unique_ptr<PrivateBus> bus;
    static inline std::unique_ptr<BusMock> portal;
    bool composites = true;
    // Reads the member at each call, so a test can change composites after the callback has been
    // handed over.
    std::function<bool()> compositing = [this] { return composites; };
};

// These are Python tuples in text form, put into the dict literals as keys.
constexpr const char* animations = "('org.gnome.desktop.interface', 'enable-animations')";
constexpr const char* contrast = "('org.gnome.desktop.a11y.interface', 'high-contrast')";
constexpr const char* scheme = "('org.freedesktop.appearance', 'color-scheme')";

} // namespace

// The animation setting is inverted: enable-animations False gives reduceMotion true, while
// high-contrast is taken as it is. Only real booleans count: the UInt32 1 for contrast would turn
// it on if it were converted.
TEST_F(PortalDesktopSettingsTest, ThePortalsSettingsBecomeTheLook) {
    struct Case {
        const char* name;
        QString values;
        DesktopSettings expected;
    };
    const Case cases[] = {
        {"animations off, high contrast on",
         QString("{%1: dbus.Boolean(False), %2: dbus.Boolean(True)}").arg(animations, contrast),
         {.reduceMotion = true, .increaseContrast = true}},
        {"animations on, high contrast off",
         QString("{%1: dbus.Boolean(True), %2: dbus.Boolean(False)}").arg(animations, contrast), {}},
        {"an older portal wraps each value in a second variant",
         QString("{%1: dbus.Boolean(False, variant_level=1), %2: dbus.Boolean(True, variant_level=1)}")
             .arg(animations, contrast),
         {.reduceMotion = true, .increaseContrast = true}},
        {"values of another type say nothing", QString("{%1: 'no', %2: dbus.UInt32(1)}").arg(animations, contrast),
         {}},
        {"settings the portal does not know stay off", "{}", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the methods of the row before, so that each row is answered from its own values
        // alone.
        portal->reset();
        settings(c.values);
        EXPECT_EQ(PortalDesktopSettings(bus->connection(), compositing).current(), c.expected);
    }

    // The last row left a portal that knows no setting, so compositing is the one field that
    // differs from the defaults.
    composites = false;
    EXPECT_EQ(PortalDesktopSettings(bus->connection(), compositing).current(),
              DesktopSettings{.windowSystemComposites = false})
        << "no compositing: no translucent windows";
}

// 1 is dark, 2 is light, and 0 means no preference, which gives no value, as do a wrong type and
// an unknown setting. The row without ReadOne passes only if the reader falls back to Read and
// unwraps the second variant.
TEST_F(PortalDesktopSettingsTest, TheColourSchemeIsTheDesktopsPreference) {
    struct Case {
        const char* name;
        QString values;
        bool readOne;
        std::optional<Appearance> expected;
    };
    const Case cases[] = {
        {"prefer dark, through ReadOne", QString("{%1: dbus.UInt32(1)}").arg(scheme), true, Appearance::dark},
        {"prefer light, through ReadOne", QString("{%1: dbus.UInt32(2)}").arg(scheme), true, Appearance::light},
        {"no preference", QString("{%1: dbus.UInt32(0)}").arg(scheme), true, std::nullopt},
        {"an older portal answers Read alone, in a second variant",
         QString("{%1: dbus.UInt32(1, variant_level=1)}").arg(scheme), false, Appearance::dark},
        {"a value of another type", QString("{%1: 'dark'}").arg(scheme), true, std::nullopt},
        {"a portal that does not know it", "{}", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        portal->reset();
        settings(c.values, c.readOne);
        EXPECT_EQ(PortalDesktopSettings(bus->connection(), compositing).colorScheme(), c.expected);
    }
    // After the reset neither Read nor ReadOne exists, so both calls fail.
    portal->reset();
    EXPECT_EQ(PortalDesktopSettings(bus->connection(), compositing).colorScheme(), std::nullopt) << "no portal";
}

// Everything is off apart from compositing, which the callback still reports as true and which is
// true in a default DesktopSettings as well.
TEST_F(PortalDesktopSettingsTest, WithoutAPortalEverythingIsOff) {
    EXPECT_EQ(PortalDesktopSettings(bus->connection(), compositing).current(), DesktopSettings{})
        << "a portal without settings";
    const auto unreachable = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "no-bus");
    EXPECT_EQ(PortalDesktopSettings(unreachable, compositing).current(), DesktopSettings{}) << "no bus";
    QDBusConnection::disconnectFromBus("no-bus");
}

// The mock's Read goes on answering True after the signal, so reduceMotion can only become true
// from the value the signal carries, not from asking again.
TEST_F(PortalDesktopSettingsTest, AChangedSettingIsReadAsTheDesktopSaysIt) {
    settings(QString("{%1: dbus.Boolean(True)}").arg(animations));
    PortalDesktopSettings reader(bus->connection(), compositing);
    ASSERT_FALSE(reader.current().reduceMotion);
    // Set up before the signal is sent, so the change cannot be missed.
    QSignalSpy changed(&reader, &PortalDesktopSettings::changed);

    // The QDBusVariant makes the last argument a D-Bus variant, as the v in the signature
    // requires.
    portal->emitSignal(settingsInterface, "SettingChanged", "ssv",
                       {"org.gnome.desktop.interface", "enable-animations", QVariant::fromValue(QDBusVariant(false))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }));
    EXPECT_TRUE(reader.current().reduceMotion);
}

// The portal keeps answering 0 throughout, so dark and light have to come from the signals. The
// last round returns to 0 and checks that an earlier preference is dropped.
TEST_F(PortalDesktopSettingsTest, TheColourSchemeFollowsTheDesktopLive) {
    settings(QString("{%1: dbus.UInt32(0)}").arg(scheme), true);
    PortalDesktopSettings reader(bus->connection(), compositing);
    ASSERT_EQ(reader.colorScheme(), std::nullopt);
    QSignalSpy changed(&reader, &PortalDesktopSettings::changed);

    // The first pair fixes the element type for the two in bare braces. The values are unsigned so
    // that they travel as the type the reader accepts.
    for (const auto& [value, expected] : {std::pair{1u, std::optional(Appearance::dark)}, {2u, Appearance::light},
                                          {0u, std::nullopt}}) {
        // Without this the count from the round before would end the wait at once, before the new
        // signal arrived.
        changed.clear();
        portal->emitSignal(settingsInterface, "SettingChanged", "ssv",
                           {"org.freedesktop.appearance", "color-scheme", QVariant::fromValue(QDBusVariant(value))});
        ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; })) << value;
        EXPECT_EQ(reader.colorScheme(), expected) << value;
    }
}
