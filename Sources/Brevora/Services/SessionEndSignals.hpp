#pragma once

#include <memory>

#include <QDBusConnection>
#include <QObject>

class QSocketNotifier;

namespace brevora {

// How the desktop says the session is ending: SIGTERM (what a log-out or shut-down sends every process), SIGHUP
// (the session's terminal going away) and SIGINT, caught through a pipe the event loop watches, and logind's
// `PrepareForShutdown(true)`. All of them mean the session ends; the signals also ask the application to quit.
// One per process, made on the main thread; the signals keep their default handling before and after it.
class SessionEndSignals final : public QObject {
    Q_OBJECT
public:
    explicit SessionEndSignals(QDBusConnection systemBus);
    ~SessionEndSignals() override;
    SessionEndSignals(const SessionEndSignals&) = delete;
    SessionEndSignals& operator=(const SessionEndSignals&) = delete;

Q_SIGNALS:
    void sessionEnding();
    void quitRequested();

private Q_SLOTS:
    void prepareForShutdown(bool shuttingDown);

private:
    void signalArrived();

    QDBusConnection systemBus_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace brevora
