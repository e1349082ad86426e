#include "Brevora/Services/QtMainExecutor.hpp"

#include <QMetaObject>
#include <QThread>

namespace brevora {

QtMainExecutor::QtMainExecutor() : context_(new QObject) {}

QtMainExecutor::~QtMainExecutor() {
    // The last holder can be a worker thread, such as a timer's waiting thread: a QObject is deleted on its own.
    if (QThread::currentThread() == context_->thread())
        delete context_;
    else
        context_->deleteLater();
}

void QtMainExecutor::post(std::function<void()> work) {
    // A queued call is an event for the context's thread: it never runs inside this call, whichever thread posts.
    QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
}

} // namespace brevora
