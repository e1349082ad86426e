#pragma once

#include <memory>

#include <QObject>
#include <QPointer>

#include "Brevora/Widgets/FrameDemand.hpp"
#include "BrevoraCore/Overlay/Motion.hpp"
#include "BrevoraCore/Support/Date.hpp"

class QWidget;

namespace brevora {

class FrameClock;

// A window's opacity moving from one value to another on the clock's frames, where the platform has window
// opacity. It belongs to the window and replaces a fade of the window still running. Main thread only.
class WindowFade final : public QObject {
    Q_OBJECT
public:
    static void start(QWidget& window, const std::shared_ptr<FrameClock>& clock, double from, double to,
                      double duration, Motion::Curve curve);
    // Stops a fade of the window, leaving its opacity where it is.
    static void stop(QWidget& window);

private:
    WindowFade(QWidget& window, std::shared_ptr<FrameClock> clock, double from, double to, double duration,
               Motion::Curve curve);
    void frame();

    QPointer<QWidget> window_;
    std::shared_ptr<FrameClock> clock_;
    double from_;
    double to_;
    double duration_;
    Motion::Curve curve_;
    Date startedAt_;
    FrameDemand frames_;
};

} // namespace brevora
