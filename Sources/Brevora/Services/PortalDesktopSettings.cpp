#include "Brevora/Services/PortalDesktopSettings.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QDBusArgument>
#include <QDBusError>
#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "Brevora/Services/DeskBusCall.hpp"

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>

namespace brevora {

namespace {

constexpr const char* service = "org.freedesktop.portal.Desktop";
constexpr const char* path = "/org/freedesktop/portal/desktop";
constexpr const char* interface = "org.freedesktop.portal.Settings";
constexpr const char* interfaceGroup = "org.gnome.desktop.interface";
constexpr const char* a11yGroup = "org.gnome.desktop.a11y.interface";
constexpr const char* appearanceGroup = "org.freedesktop.appearance";

constexpr std::pair<const char*, const char*> settingsRead[] = {
    {interfaceGroup, "enable-animations"}, {a11yGroup, "high-contrast"}, {appearanceGroup, "color-scheme"}};

// `Read`, which portals before version 2 offer alone, wraps the value in a second variant.
QVariant unwrapped(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalDesktopSettings::PortalDesktopSettings(QDBusConnection sessionBus, std::function<bool()> composites)
    : bus_(std::move(sessionBus)), composites_(std::move(composites)) {
    // Every setting asked at once, so that a portal that hangs holds the start up for one wait, not one each.
    const auto ask = [this](const char* method) {
        std::vector<QDBusPendingCall> calls;
        for (const auto& [group, key] : settingsRead)
            calls.push_back(deskBusSend(bus_, service, path, interface, method, {QString(group), QString(key)}));
        return calls;
    };
    std::vector<QDBusPendingCall> calls = ask("ReadOne");
    // A portal without `ReadOne` is asked again with `Read`.
    if (std::ranges::all_of(calls, [](QDBusPendingCall& call) {
            call.waitForFinished();
            return call.isError() && call.error().type() == QDBusError::UnknownMethod;
        }))
        calls = ask("Read");
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const auto reply = deskBusReply(calls[i]);
        if (reply && reply->size() == 1) apply(settingsRead[i].first, settingsRead[i].second, unwrapped(reply->front()));
    }
    bus_.connect(service, path, interface, "SettingChanged", this,
                 SLOT(settingChanged(QString, QString, QDBusVariant)));
}

DesktopSettings PortalDesktopSettings::current() const {
    return {.reduceMotion = animationsOff_, .increaseContrast = highContrast_, .windowSystemComposites = composites_()};
}

void PortalDesktopSettings::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    const DesktopSettings before = current();
    const std::optional<Appearance> schemeBefore = colorScheme_;
    apply(group, key, unwrapped(value.variant()));
    if (current() != before || colorScheme_ != schemeBefore) Q_EMIT changed();
}

void PortalDesktopSettings::apply(const QString& group, const QString& key, const QVariant& value) {
    if (group == appearanceGroup && key == "color-scheme") {
        // 1 prefers dark, 2 light; 0 and anything else no preference.
        const std::uint32_t scheme = value.metaType() == QMetaType::fromType<std::uint32_t>() ? value.toUInt() : 0;
        colorScheme_ = scheme == 1   ? std::optional(Appearance::dark)
                       : scheme == 2 ? std::optional(Appearance::light)
                                     : std::nullopt;
        return;
    }
    // A value of another type says nothing, and the setting keeps what it had.
    if (value.metaType() != QMetaType::fromType<bool>()) return;
    if (group == interfaceGroup && key == "enable-animations") animationsOff_ = !value.toBool();
    if (group == a11yGroup && key == "high-contrast") highContrast_ = value.toBool();
}

bool PortalDesktopSettings::windowSystemComposites() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !x11->display()) return true;
    xcb_connection_t* connection = x11->connection();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(x11->display()));
    auto* atom = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::uint16_t(name.size()), name.data()),
                                       nullptr);
    if (!atom) return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    // Asked only if it exists: a selection nobody ever held has no atom yet.
    if (selection == XCB_ATOM_NONE) return false;
    auto* owner = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace brevora
