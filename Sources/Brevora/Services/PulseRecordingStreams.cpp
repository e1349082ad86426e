/*
 * Turns PulseAudio's callback-driven API into a blocking `list()` call. A threaded main loop
 * delivers the server's answers on its own thread, where callbacks write them into the shared
 * `Reply` and wake the caller, which waits on its condition variable. Sources and source outputs
 * are asked for together, then joined by source index to tell which streams record a monitor. A
 * failed or late answer drops the whole connection, so the next call starts with a new loop,
 * context and `Reply`.
 */
#include "Brevora/Services/PulseRecordingStreams.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pulse/pulseaudio.h>
#include <set>

#include "Brevora/Services/DeskBusCall.hpp"

namespace brevora {

namespace {

using Clock = std::chrono::steady_clock;

// What the server's thread hands to the caller's, under `mutex`.
struct Reply {
    std::mutex mutex;
    std::condition_variable changed;
    bool contextSettled = false;
    bool contextReady = false;
    bool sourcesDone = false;
    bool outputsDone = false;
    bool failed = false;
    std::set<std::uint32_t> monitors;
    std::vector<std::pair<std::uint32_t, RecordingStream>> outputs;

    // Runs `change` under the lock but notifies after letting go of it, so the woken caller need
    // not wait for the mutex again.
    void update(const std::function<void()>& change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        changed.notify_all();
    }
};

// A value that is not valid text comes back null from `pa_proplist_gets`, and its key is left out.
std::map<std::string, std::string> propertiesOf(const pa_proplist* list) {
    std::map<std::string, std::string> result;
    void* state = nullptr;
    while (const char* key = pa_proplist_iterate(list, &state))
        if (const char* value = pa_proplist_gets(list, key)) result.emplace(key, value);
    return result;
}

} // namespace

struct PulseRecordingStreams::Connection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    Reply reply;

    ~Connection() {
        // The loop's thread stops first, so no callback can run while the context goes. The
        // context uses the loop's API, so the loop is freed last. Each check lets a half-opened
        // connection be destroyed too.
        if (loop) pa_threaded_mainloop_stop(loop);
        if (context) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop) pa_threaded_mainloop_free(loop);
    }

    static void stateChanged(pa_context* context, void* data) {
        auto& reply = static_cast<Connection*>(data)->reply;
        const auto state = pa_context_get_state(context);
        // Steps on the way, such as connecting or authorizing, change nothing. Only ready, failed
        // or terminated settles the context, and a loss after ready also sets `failed`, which ends
        // a wait in `list()`.
        if (state == PA_CONTEXT_READY)
            reply.update([&] { reply.contextSettled = reply.contextReady = true; });
        else if (!PA_CONTEXT_IS_GOOD(state))
            reply.update([&] {
                reply.contextSettled = true;
                reply.contextReady = false;
                reply.failed = true;
            });
    }

    // Connects and waits for the server's answer until `deadline`.
    bool open(Clock::time_point deadline) {
        loop = pa_threaded_mainloop_new();
        if (!loop) return false;
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Brevora");
        if (!context) return false;
        // Set before connecting so that no state change is missed. The loop's thread does not run
        // yet, so its lock is not needed here.
        pa_context_set_state_callback(context, stateChanged, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
        if (pa_threaded_mainloop_start(loop) < 0) return false;
        std::unique_lock lock(reply.mutex);
        reply.changed.wait_until(lock, deadline, [&] { return reply.contextSettled; });
        return reply.contextReady;
    }
};

PulseRecordingStreams::PulseRecordingStreams() = default;

PulseRecordingStreams::~PulseRecordingStreams() = default;

std::optional<std::vector<RecordingStream>> PulseRecordingStreams::list() {
    // One deadline covers connecting and both lists: time a first call spends connecting is taken
    // from the wait for the lists.
    const auto deadline = Clock::now() + std::chrono::milliseconds(deskCallLimitMs);
    if (!connection_) {
        connection_ = std::make_unique<Connection>();
        if (!connection_->open(deadline)) {
            connection_.reset();
            return std::nullopt;
        }
    }
    auto& connection = *connection_;
    auto& reply = connection.reply;
    {
        std::lock_guard lock(reply.mutex);
        // `failed` is left as it is: a connection lost since the last call makes this one return
        // nothing and drop the connection.
        reply.sourcesDone = reply.outputsDone = false;
        reply.monitors.clear();
        reply.outputs.clear();
    }

    // Requests are made under the loop's lock, which its thread holds while it runs callbacks. The
    // reply's mutex is not held here, since callbacks take it while the loop is locked.
    pa_threaded_mainloop_lock(connection.loop);
    pa_operation* sources = pa_context_get_source_info_list(
        connection.context,
        [](pa_context*, const pa_source_info* info, int last, void* data) {
            auto& reply = *static_cast<Reply*>(data);
            reply.update([&] {
                // `last` is 0 for an entry, positive at the list's end and negative on an error,
                // which also counts as done.
                if (last < 0) reply.failed = true;
                if (last != 0) reply.sourcesDone = true;
                else if (info && info->monitor_of_sink != PA_INVALID_INDEX) reply.monitors.insert(info->index);
            });
        },
        &reply);
    pa_operation* outputs = pa_context_get_source_output_info_list(
        connection.context,
        [](pa_context*, const pa_source_output_info* info, int last, void* data) {
            auto& reply = *static_cast<Reply*>(data);
            if (last != 0 || !info) {
                reply.update([&] {
                    if (last < 0) reply.failed = true;
                    reply.outputsDone = true;
                });
                return;
            }
            // Built before the lock is taken; `info` is valid only during the callback, so its
            // properties are copied.
            RecordingStream stream;
            stream.properties = propertiesOf(info->proplist);
            stream.corked = info->corked != 0;
            reply.update([&] { reply.outputs.emplace_back(info->source, std::move(stream)); });
        },
        &reply);
    pa_threaded_mainloop_unlock(connection.loop);

    bool answered = false;
    if (sources && outputs) {
        std::unique_lock lock(reply.mutex);
        answered = reply.changed.wait_until(lock, deadline, [&] {
            return reply.failed || (reply.sourcesDone && reply.outputsDone);
        }) && !reply.failed;
    }
    // Cancelled under the loop's lock, no callback can run after this.
    pa_threaded_mainloop_lock(connection.loop);
    for (pa_operation* operation : {sources, outputs}) {
        if (!operation) continue;
        if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
    pa_threaded_mainloop_unlock(connection.loop);

    if (!answered) {
        connection_.reset();
        return std::nullopt;
    }
    std::vector<RecordingStream> result;
    // Joined only now because the two lists may arrive in either order. With monitors {3}, an
    // output on source 3 is marked and one on source 4 is not.
    for (auto& [source, stream] : reply.outputs) {
        stream.fromMonitor = reply.monitors.contains(source);
        result.push_back(std::move(stream));
    }
    return result;
}

} // namespace brevora
