/*
 * Runs a private D-Bus daemon from a configuration written to a temporary folder, and
 * python-dbusmock processes that own names on it. A bus is ready once its daemon has printed an
 * address and the test has connected; a mock is ready once its name has an owner, which its
 * constructor waits for. After that the mock's helpers all go through control(), a blocking call
 * over the bus's connection. A mock keeps a reference to its bus, so the bus must outlive it.
 */
#include "Tests/Support/Qt/PrivateBus.hpp"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace brevora::testing {

namespace {

using namespace std::chrono_literals;

// Debian's own interpreter: python3-dbusmock is installed for it, whatever `python3` a PATH finds first.
constexpr const char* python = "/usr/bin/python3";
// A mock that hangs, for example after stopAnswering(), fails the control call after ten seconds
// instead of blocking the test forever.
constexpr int controlTimeoutMs = 10000;

// Everyone may own and call anything; no servicedir, so a call to a missing name fails at once instead of
// starting whatever the machine has installed under it.
constexpr const char* busConfiguration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:dir=@FOLDER@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Replaces the first occurrence only. The marker must be in the text: otherwise find gives npos
// and std::string::replace throws.
std::string replaced(std::string text, const std::string& marker, const std::string& value) {
    text.replace(text.find(marker), marker.size(), value);
    return text;
}

} // namespace

PrivateBus::PrivateBus() {
    // Qt keeps connections by name for the whole process, so each bus needs a name of its own:
    // "brevora-test-bus-1", then 2, and so on.
    static std::atomic<int> count{0};
    const auto configuration = folder_ / "bus.conf";
    // Must be written before the daemon starts, which reads it on startup.
    writeFile(configuration, replaced(busConfiguration, "@FOLDER@", folder_.path().string()));
    daemon_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "/usr/bin/dbus-daemon", "--config-file=" + configuration.string(), "--nofork", "--nopidfile",
        "--print-address=1"}, std::vector<std::string>{},
        // Run as root, as in CI, it complains that it may not raise its descriptor limit; nothing else is said.
        ChildProcess::Errors::silenced);
    // The configuration names only a folder for the socket, so the actual address is known only
    // from this line.
    const auto address = daemon_->readLine(10s);
    if (!address || address->empty()) throw std::runtime_error("dbus-daemon gave no address");
    address_ = QString::fromStdString(*address);
    connectionName_ = QStringLiteral("brevora-test-bus-%1").arg(++count);
    // Registers the connection with Qt under this name, which is how connection() finds it later.
    if (!QDBusConnection::connectToBus(address_, connectionName_).isConnected())
        throw std::runtime_error("cannot connect to the private bus at " + *address);
}

// Runs before the members are destroyed, so the connection is dropped while the daemon still
// exists.
PrivateBus::~PrivateBus() { QDBusConnection::disconnectFromBus(connectionName_); }

QDBusConnection PrivateBus::connection() const { return QDBusConnection(connectionName_); }

bool PrivateBus::hasOwner(const QString& name) const {
    const auto reply = connection().interface()->isServiceRegistered(name);
    // A failed query counts as no owner, so the constructor of a mock simply asks again.
    return reply.isValid() && reply.value();
}

std::unique_ptr<BusMock> BusMock::fromTemplate(const PrivateBus& bus, const QString& templateName) {
    // The templates this project uses, with the name and main object each takes.
    struct Known {
        const char* templateName;
        const char* name;
        const char* path;
    };
    // The name is what the constructor waits for; the path is where control() sends calls that
    // give no other object.
    static constexpr Known known[] = {
        {"logind", "org.freedesktop.login1", "/org/freedesktop/login1"},
        {"gnome_screensaver", "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
        {"notification_daemon", "org.freedesktop.Notifications", "/org/freedesktop/Notifications"},
    };
    // The match is exact, and an unknown template throws. The constructor used here is private, so
    // std::make_unique couldn't call it.
    for (const auto& entry : known)
        if (templateName == QLatin1String(entry.templateName))
            return std::unique_ptr<BusMock>(
                new BusMock(bus, {"--template", templateName}, entry.name, entry.path));
    throw std::runtime_error("no bus name known for the template " + templateName.toStdString());
}

// Here --session makes dbusmock use the session bus address, which the constructor below points at
// the private bus.
BusMock::BusMock(const PrivateBus& bus, const QString& name, const QString& path, const QString& interface)
    : BusMock(bus, {"--session", name, path, interface}, name, path) {}

BusMock::BusMock(const PrivateBus& bus, const QStringList& arguments, const QString& name, const QString& path)
    : bus_(bus), name_(name), path_(path) {
    // Its log of every call goes nowhere: unread, it would fill the output pipe and stop the mock.
    std::vector<std::string> argv{python, "-m", "dbusmock", "--logfile", "/dev/null"};
    for (const auto& argument : arguments) argv.push_back(argument.toStdString());
    // A template picks the bus itself: both addresses name this one.
    const std::string address = bus.address().toStdString();
    process_ = std::make_unique<ChildProcess>(
        argv, std::vector<std::string>{"DBUS_SESSION_BUS_ADDRESS=" + address, "DBUS_SYSTEM_BUS_ADDRESS=" + address,
                                       "PYTHONDONTWRITEBYTECODE=1"});
    // A steady clock, so a change of the system time can't shorten or stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // The process exists before it has taken its name, and a call sent in between would fail
    // because this bus starts no services. Polling stops early if the process exits, as it does
    // when the Python module is missing.
    while (!bus.hasOwner(name)) {
        if (process_->hasExited() || std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("dbusmock did not take " + name.toStdString() + " (is python3-dbusmock there?)");
        std::this_thread::sleep_for(10ms);
    }
}

BusMock::~BusMock() = default;

void BusMock::reset() { control("Reset", {}); }

// A refusal marks the test as failed but doesn't end it: the error message is returned like any
// reply, and the caller carries on.
QDBusMessage BusMock::control(const QString& method, const QVariantList& arguments, const QString& objectPath) {
    auto message = QDBusMessage::createMethodCall(name_, objectPath.isEmpty() ? path_ : objectPath,
                                                  controlInterface, method);
    message.setArguments(arguments);
    // QDBus::Block waits without running the event loop, so the test's own slots don't run in the
    // middle of the call.
    const auto reply = bus_.connection().call(message, QDBus::Block, controlTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        ADD_FAILURE() << "dbusmock refused " << method.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply;
}

void BusMock::addMethod(const QString& interface, const QString& method, const QString& inSignature,
                        const QString& outSignature, const QString& code, const QString& objectPath) {
    control("AddMethod", {interface, method, inSignature, outSignature, code}, objectPath);
}

void BusMock::updateProperties(const QString& interface, const QVariantMap& properties, const QString& objectPath) {
    // The map travels as one argument, so the call has two however many properties it sets.
    control("UpdateProperties", {interface, properties}, objectPath);
}

std::vector<QVariantList> BusMock::methodCalls(const QString& method) {
    const QDBusMessage reply = control("GetMethodCalls", {method});
    std::vector<QVariantList> result;
    // The reply is an array of structures, which Qt hands over as a QDBusArgument to be unpacked
    // step by step in the order it was written.
    const auto argument = reply.arguments().value(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        quint64 timestamp = 0;
        QVariantList arguments;
        argument.beginStructure();
        // The timestamp is read only to get past it; the argument list follows it in each
        // structure.
        argument >> timestamp >> arguments;
        argument.endStructure();
        // An argument that was itself a variant arrives wrapped in a QDBusVariant; one layer is
        // removed so tests can compare plain values.
        for (QVariant& value : arguments)
            if (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
        result.push_back(arguments);
    }
    argument.endArray();
    return result;
}

void BusMock::emitSignal(const QString& interface, const QString& signal, const QString& signature,
                         const QVariantList& arguments, const QString& objectPath) {
    // The signal's values are nested as a single list, so EmitSignal gets four arguments however
    // many the signal carries.
    control("EmitSignal", {interface, signal, signature, QVariant::fromValue(arguments)}, objectPath);
}

} // namespace brevora::testing
