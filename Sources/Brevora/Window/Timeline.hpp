#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// A view's periodic redraw: every `interval` seconds it hands the clock's time to `tick`, so relative texts (the
// time of a last prompt, the end of a pause) move on with no other event. The clock is injectable for tests.
class Timeline final : public QObject {
public:
    using Clock = std::function<Date()>;
    static constexpr int interval = 30;

    Timeline(Clock clock, std::function<void(Date)> tick, QObject* parent = nullptr);

    Date now() const { return clock_(); }
    // Runs one tick now, as the timer does.
    void fire();
    QTimer& timer() { return timer_; }

    // The wall clock.
    static Clock system();

private:
    Clock clock_;
    std::function<void(Date)> tick_;
    QTimer timer_;
};

} // namespace brevora
