#include "Brevora/Widgets/DesktopAppearance.hpp"

#include <QApplication>
#include <QEvent>
#include <QPalette>

namespace brevora {

DesktopAppearance& DesktopAppearance::shared() {
    // Parented to nothing: it may outlive the application object, which it only watches while that exists.
    static DesktopAppearance* const instance = new DesktopAppearance;
    return *instance;
}

DesktopAppearance::DesktopAppearance() : shown_(ofPalette()) {
    if (qApp) qApp->installEventFilter(this);
}

Appearance DesktopAppearance::current() const { return preference_.value_or(ofPalette()); }

void DesktopAppearance::setPreference(std::optional<Appearance> preference) {
    preference_ = preference;
    if (current() == shown_) return;
    shown_ = current();
    Q_EMIT changed();
}

Appearance DesktopAppearance::ofPalette() {
    const QPalette palette = QApplication::palette();
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness()
               ? Appearance::dark
               : Appearance::light;
}

bool DesktopAppearance::eventFilter(QObject* watched, QEvent* event) {
    // The platform theme changed the palette: a desktop without a preference of its own may have turned dark.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) setPreference(preference_);
    return QObject::eventFilter(watched, event);
}

} // namespace brevora
