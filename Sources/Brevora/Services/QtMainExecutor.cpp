#include "Brevora/Services/QtMainExecutor.hpp"

#include <deque>
#include <mutex>
#include <utility>

#include <QMetaObject>
#include <QThread>

namespace brevora {

// The work waits here, under a lock of ours; the call queued for each piece only wakes the queue's thread. So the
// work passes between threads through that lock, never through the toolkit's own queue, whose hand-over a thread
// checker cannot see. The call is queued by name so that the toolkit makes its event itself: an event made here would
// be read on the queue's thread (by any event filter) with nothing between the threads that a checker sees.
class QtMainExecutor::Queue final : public QObject {
    Q_OBJECT

public:
    void push(std::function<void()> work) {
        {
            const std::lock_guard lock(mutex_);
            work_.push_back(std::move(work));
        }
        QMetaObject::invokeMethod(this, "takeOne", Qt::QueuedConnection);
    }

    // One piece a wake-up, in order: work posted from inside work waits for a later turn of the loop.
    Q_INVOKABLE void takeOne() {
        std::function<void()> next;
        {
            const std::lock_guard lock(mutex_);
            if (work_.empty()) return;
            next = std::move(work_.front());
            work_.pop_front();
        }
        next();
    }

private:
    std::mutex mutex_;
    std::deque<std::function<void()>> work_;
};

QtMainExecutor::QtMainExecutor() : queue_(new Queue) {}

QtMainExecutor::~QtMainExecutor() {
    // The last holder can be a worker thread, such as a timer's waiting thread: a QObject is deleted on its own.
    if (QThread::currentThread() == queue_->thread())
        delete queue_;
    else
        queue_->deleteLater();
}

void QtMainExecutor::post(std::function<void()> work) {
    // A posted event is for the queue's thread: the work never runs inside this call, whichever thread posts.
    queue_->push(std::move(work));
}

} // namespace brevora

#include "QtMainExecutor.moc"
