/*
 * Reads the desktop's screens and pointer through Qt and folds screens arriving, leaving or
 * changing geometry into one argument-free signal, so a listener asks for the list again. The
 * ordering by pointer is built only on the two virtual getters, so it works for another source of
 * screens too.
 */
#include "Brevora/Overlay/OverlayScreens.hpp"

#include <algorithm>

#include <QCursor>
#include <QGuiApplication>

namespace brevora {

namespace {

class DesktopScreens final : public OverlayScreens {
public:
    DesktopScreens() {
        for (QScreen* screen : QGuiApplication::screens()) watch(screen);
        connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            // Connected before the signal goes out, so later geometry changes of the new screen
            // are reported as well.
            watch(screen);
            Q_EMIT changed();
        });
        connect(qGuiApp, &QGuiApplication::screenRemoved, this, &OverlayScreens::changed);
    }

    std::vector<Screen> screens() const override {
        std::vector<Screen> result;
        for (QScreen* screen : QGuiApplication::screens()) result.push_back({screen->geometry(), screen});
        return result;
    }
    QPoint pointer() const override { return QCursor::pos(); }

private:
    void watch(QScreen* screen) { connect(screen, &QScreen::geometryChanged, this, &OverlayScreens::changed); }
};

} // namespace

std::vector<OverlayScreens::Screen> OverlayScreens::byAttention() const {
    std::vector<Screen> all = screens();
    const QPoint at = pointer();
    const auto under = std::ranges::find_if(all, [&](const Screen& screen) { return screen.geometry.contains(at); });
    // With the pointer on C, A B C becomes C A B; a swap would give C B A.
    if (under != all.end()) std::rotate(all.begin(), under, under + 1);
    return all;
}

std::shared_ptr<OverlayScreens> OverlayScreens::forDesktop() { return std::make_shared<DesktopScreens>(); }

} // namespace brevora
