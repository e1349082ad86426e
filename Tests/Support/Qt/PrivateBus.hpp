#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "Tests/Support/ChildProcess.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora::testing {

// A D-Bus bus of the test's own, standing for the session bus or the system bus: a `dbus-daemon` started with
// `--print-address`, with no services to start on demand, so nothing of the machine's answers on it. It needs no
// display, no system bus and no login session; its daemon ends with the object, or with the test process.
class PrivateBus {
public:
    // Throws `std::runtime_error` when no daemon starts.
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return address_; }
    // The test's own connection to this bus.
    QDBusConnection connection() const;
    bool hasOwner(const QString& name) const;

private:
    TemporaryDirectory folder_;
    std::unique_ptr<ChildProcess> daemon_;
    QString address_;
    QString connectionName_;
};

// A python3-dbusmock process on a private bus, owning one well-known name: one of dbusmock's templates, or a
// plain object to which a test adds methods and properties. A suite starts its mocks once and resets them
// before each test.
class BusMock {
public:
    static constexpr const char* controlInterface = "org.freedesktop.DBus.Mock";

    // A template of dbusmock's ("logind", "gnome_screensaver", "notification_daemon"), on `bus` whichever bus the
    // template is for.
    static std::unique_ptr<BusMock> fromTemplate(const PrivateBus& bus, const QString& templateName);
    // A plain object at `path` with `interface` as its main interface.
    BusMock(const PrivateBus& bus, const QString& name, const QString& path, const QString& interface);
    ~BusMock();
    BusMock(const BusMock&) = delete;
    BusMock& operator=(const BusMock&) = delete;

    const QString& name() const { return name_; }
    const QString& path() const { return path_; }

    // Back to the state just after it started: the objects, methods and properties added since are gone, and
    // its template is loaded again.
    void reset();
    // A call of the mock's control interface on its main object, or on `objectPath`; the test fails when the
    // mock refuses it.
    QDBusMessage control(const QString& method, const QVariantList& arguments, const QString& objectPath = {});
    // `code` is Python run for each call: `args` holds the arguments, `ret` takes the answer.
    void addMethod(const QString& interface, const QString& method, const QString& inSignature,
                   const QString& outSignature, const QString& code, const QString& objectPath = {});
    // Sets properties on `interface` ("" for the object's main one) and emits PropertiesChanged for them.
    void updateProperties(const QString& interface, const QVariantMap& properties, const QString& objectPath = {});
    // The arguments of each call the mock took of `method`, in order, variants unwrapped.
    std::vector<QVariantList> methodCalls(const QString& method);
    void emitSignal(const QString& interface, const QString& signal, const QString& signature,
                    const QVariantList& arguments, const QString& objectPath = {});

    // Keeps the name but answers nothing from now on, like a service that hangs; `resume()` undoes it.
    void stopAnswering() { process_->pause(); }
    void resume() { process_->resume(); }

private:
    BusMock(const PrivateBus& bus, const QStringList& arguments, const QString& name, const QString& path);

    const PrivateBus& bus_;
    QString name_;
    QString path_;
    std::unique_ptr<ChildProcess> process_;
};

} // namespace brevora::testing
