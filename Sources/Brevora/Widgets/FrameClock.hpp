#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QTimer>

#include "BrevoraCore/Day/Scheduler.hpp"

namespace brevora {

// The one clock the animated views read: the moment to draw, and frames while something moves. The moment and the
// waits come from the scheduler whose wall clock the session's dates come from. Live, frames come from a timer at
// most every 1/60 s; staged (tests and the gallery), frames fall on the scheduler's own time, so moving a
// hand-driven scheduler plays exactly the frames that fall due. Nothing else decides what a view shows. It runs
// only while some `FrameDemand` wants frames, and stops itself when the last one lets go, so that a view gone
// without a word leaves nothing ticking. Main thread only.
class FrameClock final : public QObject {
    Q_OBJECT
public:
    enum class Mode { live, staged };

    static constexpr TimeInterval frameInterval = 1.0 / 60;

    FrameClock(std::shared_ptr<Scheduler> wall, Mode mode, QObject* parent = nullptr);
    ~FrameClock() override;

    Date now() const { return wall_->now(); }
    Mode mode() const { return mode_; }
    const std::shared_ptr<Scheduler>& scheduler() const { return wall_; }

    // While running, a frame follows one interval after the last; stopping drops the frame due.
    bool isRunning() const { return running_; }
    // Frames delivered since the clock was made.
    long frames() const { return frames_; }

    // A wait on the same clock; the work never runs inside this call.
    std::shared_ptr<ScheduledWork> after(TimeInterval delay, std::function<void()> work) const {
        return wall_->after(delay, std::move(work));
    }

Q_SIGNALS:
    void frame();

private:
    friend class FrameDemand;
    void want();
    void letGo();
    void setRunning(bool running);
    void deliver();
    void scheduleStaged();

    std::shared_ptr<Scheduler> wall_;
    Mode mode_;
    bool running_ = false;
    int demands_ = 0;
    long frames_ = 0;
    QTimer timer_;
    std::shared_ptr<ScheduledWork> staged_;
};

} // namespace brevora
