/*
 * Turns each message into one capped line and hands it to the current sink or, without one, to
 * syslog. The level functions all go through write, which cleans the text before choosing, so both
 * destinations get the same line. The sink is shared between threads behind sinkMutex.
 */
#include "BrevoraCore/Support/Log.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

#include <syslog.h>

#include "BrevoraCore/Support/Unicode.hpp"

namespace brevora::Log {

namespace {

std::mutex sinkMutex;
std::shared_ptr<const Sink> currentSink;
std::once_flag openOnce;

int priority(Level level) {
    switch (level) {
    case Level::error: return LOG_ERR;
    case Level::warning: return LOG_WARNING;
    case Level::notice: return LOG_NOTICE;
    case Level::info: return LOG_INFO;
    case Level::debug: return LOG_DEBUG;
    }
    return LOG_ERR;
}

void write(Level level, std::string_view message) {
    const std::string line = oneLine(message);
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard lock(sinkMutex);
        // The copied pointer keeps this sink alive through its call, even if setSink replaces it
        // meanwhile.
        sink = currentSink;
    }
    // Called without the lock: a sink may log, or set another sink.
    if (sink) {
        (*sink)(level, line);
        return;
    }
    std::call_once(openOnce, [] { ::openlog(identity, LOG_PID, LOG_USER); });
    ::syslog(priority(level), "%s", line.c_str());
}

} // namespace

std::string oneLine(std::string_view message) {
    std::string line;
    line.reserve(std::min(message.size(), maximumLineLength));
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        line.push_back(byte < 0x20 || byte == 0x7F ? ' ' : c);
    }
    // A three-byte character at bytes 399 to 401 is dropped whole, leaving 399 bytes.
    line.resize(unicode::prefix(line, maximumLineLength).size());
    return line;
}

void error(std::string_view message) { write(Level::error, message); }
void warning(std::string_view message) { write(Level::warning, message); }
void notice(std::string_view message) { write(Level::notice, message); }
void info(std::string_view message) { write(Level::info, message); }
void debug(std::string_view message) { write(Level::debug, message); }

void setSink(Sink sink) {
    auto next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
    std::lock_guard lock(sinkMutex);
    // The old sink ends up in next, which is destroyed after the lock is released, so its
    // destructor may log without deadlock.
    currentSink.swap(next);
}

} // namespace brevora::Log
