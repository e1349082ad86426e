#pragma once

#include <optional>

#include <QObject>

#include "Brevora/Widgets/Appearance.hpp"

namespace brevora {

// The desktop's light or dark preference for the application's windows: what the desktop's settings service asks
// for when it asks for one, else what the platform theme's palette shows (light text on a dark window is dark).
// One per process, as the desktop's preference is; it tells its listeners whenever either source changes the
// answer. Main thread only.
class DesktopAppearance final : public QObject {
    Q_OBJECT
public:
    static DesktopAppearance& shared();

    Appearance current() const;
    // The settings service's answer; absent when it has no preference or cannot be asked.
    void setPreference(std::optional<Appearance> preference);

    // Dark when the application's palette draws light text on a dark window.
    static Appearance ofPalette();

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DesktopAppearance();

    std::optional<Appearance> preference_;
    Appearance shown_;
};

} // namespace brevora
