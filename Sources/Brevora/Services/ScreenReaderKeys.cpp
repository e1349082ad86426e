#include "Brevora/Services/ScreenReaderKeys.hpp"

#include <utility>

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDateTime>

namespace brevora {

namespace {

// A key as the accessibility registry passes it on to the screen reader's key listeners, field for field as the
// toolkit sends it, so that the screen reader reads ours as it reads the toolkit's.
struct KeyStroke {
    uint type = 0;  // 0 pressed, 1 released
    int keySymbol = 0;
    int scanCode = 0;
    int modifiers = 0;
    int timestamp = 0;
    QString text;
    bool isText = false;
};

QDBusArgument& operator<<(QDBusArgument& argument, const KeyStroke& key) {
    argument.beginStructure();
    argument << key.type << key.keySymbol << key.scanCode << key.modifiers << key.timestamp << key.text << key.isText;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, KeyStroke& key) {
    argument.beginStructure();
    argument >> key.type >> key.keySymbol >> key.scanCode >> key.modifiers >> key.timestamp >> key.text >> key.isText;
    argument.endStructure();
    return argument;
}

} // namespace

} // namespace brevora

Q_DECLARE_METATYPE(brevora::KeyStroke)

namespace brevora {

namespace {

// The registry's modifier bits, and X11's bit for Caps Lock in a key's native modifiers.
enum Modifier { shift = 0, shiftLock = 1, control = 2, alt = 3, meta = 4 };
constexpr quint32 x11LockMask = 1u << 1;

// The names a screen reader knows the keys by that type no text, as the toolkit names them.
QString keyName(const QKeyEvent& key) {
    const bool keypad = key.modifiers().testFlag(Qt::KeypadModifier);
    switch (key.key()) {
    case Qt::Key_Tab: return QStringLiteral("Tab");
    case Qt::Key_Backtab: return QStringLiteral("Backtab");
    case Qt::Key_Control: return QStringLiteral("Control_L");
    case Qt::Key_Left: return keypad ? QStringLiteral("KP_Left") : QStringLiteral("Left");
    case Qt::Key_Right: return keypad ? QStringLiteral("KP_Right") : QStringLiteral("Right");
    case Qt::Key_Up: return keypad ? QStringLiteral("KP_Up") : QStringLiteral("Up");
    case Qt::Key_Down: return keypad ? QStringLiteral("KP_Down") : QStringLiteral("Down");
    case Qt::Key_Enter:
    case Qt::Key_Return: return QStringLiteral("Return");
    case Qt::Key_Backspace: return QStringLiteral("BackSpace");
    case Qt::Key_Delete: return QStringLiteral("Delete");
    case Qt::Key_PageUp: return keypad ? QStringLiteral("KP_Page_Up") : QStringLiteral("Page_Up");
    case Qt::Key_PageDown: return keypad ? QStringLiteral("KP_Page_Down") : QStringLiteral("Page_Down");
    case Qt::Key_Home: return keypad ? QStringLiteral("KP_Home") : QStringLiteral("Home");
    case Qt::Key_End: return keypad ? QStringLiteral("KP_End") : QStringLiteral("End");
    case Qt::Key_Clear:
        if (keypad) return QStringLiteral("KP_Begin");
        break;
    case Qt::Key_Escape: return QStringLiteral("Escape");
    case Qt::Key_Space: return QStringLiteral("space");
    case Qt::Key_CapsLock: return QStringLiteral("Caps_Lock");
    case Qt::Key_NumLock: return QStringLiteral("Num_Lock");
    case Qt::Key_Insert: return QStringLiteral("Insert");
    default: break;
    }
    return key.text();
}

KeyStroke strokeOf(const QKeyEvent& key) {
    KeyStroke stroke;
    stroke.type = key.type() == QEvent::KeyPress ? 0 : 1;
    stroke.keySymbol = static_cast<int>(key.nativeVirtualKey());
    stroke.scanCode = static_cast<int>(key.nativeScanCode());
    // Milliseconds of the wall clock, cut to the field's 32 bits as the toolkit cuts them.
    stroke.timestamp = static_cast<int>(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    stroke.text = keyName(key);
    stroke.isText = !stroke.text.isEmpty();
    const Qt::KeyboardModifiers held = key.modifiers();
    const auto bit = [](Modifier modifier) { return 1 << modifier; };
    if (held.testFlag(Qt::ShiftModifier) && key.key() != Qt::Key_Shift) stroke.modifiers |= bit(shift);
    if (key.nativeModifiers() & x11LockMask) stroke.modifiers |= bit(shiftLock);
    if (held.testFlag(Qt::ControlModifier) && key.key() != Qt::Key_Control) stroke.modifiers |= bit(control);
    if (held.testFlag(Qt::AltModifier) && key.key() != Qt::Key_Alt) stroke.modifiers |= bit(alt);
    if (held.testFlag(Qt::MetaModifier) && key.key() != Qt::Key_Meta) stroke.modifiers |= bit(meta);
    return stroke;
}

// A copy that is not the display server's, so that neither this relay nor the toolkit's takes it again.
std::unique_ptr<QKeyEvent> copyOf(const QKeyEvent& key) {
    return std::make_unique<QKeyEvent>(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                                       key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                                       key.count());
}

// The accessibility bus: named by the environment, else by the session bus's launcher of it.
std::optional<QDBusConnection> desktopAccessibilityBus() {
    QString address = qEnvironmentVariable("AT_SPI_BUS_ADDRESS");
    if (address.isEmpty()) {
        const QString launcher = QStringLiteral("org.a11y.Bus");
        QDBusMessage ask = QDBusMessage::createMethodCall(launcher, QStringLiteral("/org/a11y/bus"), launcher,
                                                          QStringLiteral("GetAddress"));
        const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(ask, QDBus::Block, 1000);
        if (!reply.isValid()) return std::nullopt;
        address = reply.value();
    }
    QDBusConnection connection = QDBusConnection::connectToBus(address, QStringLiteral("brevora-screen-reader-keys"));
    if (!connection.isConnected()) return std::nullopt;
    return connection;
}

} // namespace

std::unique_ptr<ScreenReaderKeys> ScreenReaderKeys::forDesktop() {
    return std::make_unique<ScreenReaderKeys>(desktopAccessibilityBus, [] { return QAccessible::isActive(); });
}

ScreenReaderKeys::ScreenReaderKeys(std::function<std::optional<QDBusConnection>()> bus,
                                   std::function<bool()> listening, std::chrono::milliseconds patience)
    : findBus_(std::move(bus)), listening_(std::move(listening)), patience_(patience) {
    qDBusRegisterMetaType<KeyStroke>();
}

ScreenReaderKeys::~ScreenReaderKeys() = default;

std::optional<QDBusConnection> ScreenReaderKeys::bus() {
    // Looked for once, at the first key a screen reader should hear.
    if (!busSought_) {
        bus_ = findBus_();
        busSought_ = true;
    }
    return bus_;
}

bool ScreenReaderKeys::hold(QObject* receiver, const QKeyEvent& key) {
    const auto connection = listening_() ? bus() : std::nullopt;
    // With nothing held and nobody to ask the key goes on now; behind held keys it waits its turn, so that none
    // overtakes another.
    if (!connection && held_.empty()) return false;
    const auto entry =
        std::make_shared<Held>(Held{receiver, copyOf(key), connection ? Verdict::waiting : Verdict::deliver});
    held_.push_back(entry);
    if (!connection) {
        release();
        return true;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
        QStringLiteral("org.a11y.atspi.DeviceEventController"), QStringLiteral("NotifyListenersSync"));
    call << QVariant::fromValue(strokeOf(key));
    auto* watcher = new QDBusPendingCallWatcher(connection->asyncCall(call, int(patience_.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, entry, watcher] {
        // True: the screen reader took the key. No answer in time, or none that says so: the program has it.
        const QDBusPendingReply<bool> reply = *watcher;
        entry->verdict = reply.isValid() && reply.value() ? Verdict::drop : Verdict::deliver;
        watcher->deleteLater();
        release();
    });
    return true;
}

void ScreenReaderKeys::release() {
    while (!held_.empty() && held_.front()->verdict != Verdict::waiting) {
        const auto entry = held_.front();
        held_.pop_front();
        if (entry->verdict == Verdict::deliver && entry->receiver)
            QCoreApplication::postEvent(entry->receiver, entry->key.release());
    }
}

} // namespace brevora
