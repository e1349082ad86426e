/*
 * Turns SIGTERM, SIGHUP and SIGINT into Qt signals through a pipe: the handler writes one byte,
 * the event loop's notifier sees the pipe readable, and `signalArrived()` drains it and emits.
 * logind's announcement arrives over the system bus and goes straight to its slot. The pipe is
 * file-wide because a signal handler is given no object.
 */
#include "Brevora/Services/SessionEndSignals.hpp"

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "BrevoraCore/Support/Log.hpp"

namespace brevora {

namespace {

constexpr std::array<int, 3> endingSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe's ends; the handler may only write a byte.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    // The write may change errno under the code that the signal interrupted.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up: nothing is lost.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SessionEndSignals::SessionEndSignals(QDBusConnection systemBus) : systemBus_(std::move(systemBus)) {
    // Non-blocking at both ends: a full pipe can't hang the handler, and the draining read ends
    // once the pipe is empty.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        Log::error("Session end: no pipe for the terminating signals");
        signalPipe[0] = signalPipe[1] = -1;
    } else {
        notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { signalArrived(); });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int number : endingSignals) ::sigaction(number, &action, nullptr);
    }
    systemBus_.connect("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                       "PrepareForShutdown", this, SLOT(prepareForShutdown(bool)));
}

SessionEndSignals::~SessionEndSignals() {
    systemBus_.disconnect("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                          "PrepareForShutdown", this, SLOT(prepareForShutdown(bool)));
    if (signalPipe[0] < 0) return;
    // A signal from here on ends the process as it would have without us.
    for (const int number : endingSignals) ::signal(number, SIG_DFL);
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void SessionEndSignals::signalArrived() {
    char bytes[64];
    // Signals that pile up merge: three waiting bytes are read in one go and emit one pair.
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    Q_EMIT sessionEnding();
    Q_EMIT quitRequested();
}

void SessionEndSignals::prepareForShutdown(bool shuttingDown) {
    // logind sends false once the shutdown is over or called off.
    if (shuttingDown) Q_EMIT sessionEnding();
}

} // namespace brevora
