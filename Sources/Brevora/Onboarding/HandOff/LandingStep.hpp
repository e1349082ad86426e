#pragma once

#include <QRectF>

namespace brevora {

// One moment of the tray icon's answer to the flight: the icon dips once to 0.4 and comes back, while a ring
// spreads out from it and fades. Pure: a function of the seconds since the landing began.
struct LandingStep {
    static constexpr double duration = 1.6;
    static constexpr double dipPeriod = 1.2;
    // The ring's window is this many times the icon's larger side, so that the widest ring fits inside.
    static constexpr double windowFactor = 2.4;
    // The ring's diameter at scale 1, in icon sizes.
    static constexpr double ringFactor = 1.15;

    double buttonAlpha = 1;
    double ringScale = 1;
    double ringOpacity = 0;
    // The landing is over: the icon is whole again and the ring gone.
    bool done = false;

    static LandingStep at(double t);
    // The ring's window: a square centred on the icon.
    static QRectF ringWindow(const QRectF& icon);

    friend bool operator==(const LandingStep&, const LandingStep&) = default;
};

} // namespace brevora
