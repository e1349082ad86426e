#pragma once

#include <QDBusConnection>

#include "Brevora/Services/IdleInhibitor.hpp"

namespace brevora {

// The freedesktop screen saver's `Inhibit` and `UnInhibit` on the session bus, in the application's name. Each
// call waits at most `deskCallLimitMs`. When the desktop has no screen saver the display may sleep, said once at
// notice level; a screen saver that refuses is an error each time.
class ScreenSaverInhibitor final : public IdleInhibitor {
public:
    static constexpr const char* applicationName = "Brevora";

    explicit ScreenSaverInhibitor(QDBusConnection sessionBus) : bus_(std::move(sessionBus)) {}

    std::optional<std::uint32_t> inhibit(const QString& reason) override;
    void uninhibit(std::uint32_t cookie) override;

private:
    QDBusConnection bus_;
    bool toldAbsent_ = false;
};

} // namespace brevora
