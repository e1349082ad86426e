// One whole desk sample (session, idle time, modal window, and the microphone's holders from 50 recording
// streams) against logind and GNOME's idle monitor mocked on private buses, beside the plainest round trip to
// the same logind mock, a Peer.Ping (answered by the bus library, in C), and one call that the mock's Python
// answers, the kind of call a sample makes three of.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include "Brevora/Services/DeskBusCall.hpp"
#include "Brevora/Services/DesktopMacSignalsReader.hpp"
#include "Tests/Support/Qt/PrivateBus.hpp"
#include "Tests/Doubles/FixedRecordingStreams.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// Members are initialised in the order they are declared: the application, then the two buses, the
// mocks on them, the streams, and last the reader, which needs both connections and the streams.
// The constructor's body then fills the mocks and the streams.
struct Desk {
    Desk() {
        // The id "auto" is the one the single-call benchmark asks for. The user id is written
        // 1000u because the argument travels with its C++ type and has to arrive as an unsigned
        // integer.
        logind->control("AddSession", {QString("auto"), QString("seat0"), 1000u, QString("developer"), true});
        // The mock answers in milliseconds, so 7000 here is the 7.0 seconds that the full sample
        // checks for.
        mutter.addMethod("org.gnome.Mutter.IdleMonitor", "GetIdletime", "", "t", "ret = 7000");
        std::vector<RecordingStream> recorded;
        // Ten of the fifty streams (0, 5, up to 45) share one application id; the others each have
        // their own. Process ids run from 1000 to 1049.
        for (int i = 0; i < 50; ++i)
            recorded.push_back({{{"application.process.id", std::to_string(1000 + i)},
                                 {"application.id", i % 5 == 0 ? "us.zoom.Zoom" : "org.example.App" + std::to_string(i)},
                                 {"media.name", "Recording"}},
                                i % 7 == 0,
                                i % 11 == 0});
        streams.staged = recorded;
    }

    // The application keeps referring to argc and argv after its constructor returns, so they are
    // static too. The platform is set before construction, which is when Qt chooses its plugin.
    static QGuiApplication& application() {
        static int argc = 1;
        static char name[] = "Bench_DeskSample";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication instance(argc, argv);
        return instance;
    }

    QGuiApplication& app = application();
    PrivateBus systemBus;
    PrivateBus sessionBus;
    std::unique_ptr<BusMock> logind = BusMock::fromTemplate(systemBus, "logind");
    BusMock mutter{sessionBus, "org.gnome.Mutter.IdleMonitor", "/org/gnome/Mutter/IdleMonitor/Core",
                   "org.gnome.Mutter.IdleMonitor"};
    FixedRecordingStreams streams;
    DesktopMacSignalsReader reader{systemBus.connection(), sessionBus.connection(), MicDetector(streams)};
};

// Built at first use and shared by the three benchmarks, so the buses and mocks start once. The
// application's static is finished during this construction and is therefore destroyed after the
// desk.
Desk& desk() {
    static Desk instance;
    return instance;
}

void BM_FullDeskSample(benchmark::State& state) {
    auto& reader = desk().reader;
    for (auto _ : state) {
        const auto sample = reader.sample();
        // 38 is the number of streams with neither flag set: eight are multiples of 7, five are
        // multiples of 11, and 0 is both, so 12 of the 50 drop out.
        if (sample.idleSeconds != 7.0 || sample.micCaptures.size() != 38) state.SkipWithError("wrong sample");
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_FullDeskSample)->Unit(benchmark::kMicrosecond);

void BM_ReferencePeerPing(benchmark::State& state) {
    // Fetched before the loop, so that only the round trip is timed.
    const auto connection = desk().systemBus.connection();
    for (auto _ : state) {
        const auto reply = deskBusCall(connection, "org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.DBus.Peer", "Ping");
        if (!reply) state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_ReferencePeerPing)->Unit(benchmark::kMicrosecond);

void BM_ReferenceOneMockedCall(benchmark::State& state) {
    const auto connection = desk().systemBus.connection();
    for (auto _ : state) {
        const auto reply = deskBusCall(connection, "org.freedesktop.login1", "/org/freedesktop/login1",
                                       "org.freedesktop.login1.Manager", "GetSession", {QStringLiteral("auto")});
        if (!reply) state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_ReferenceOneMockedCall)->Unit(benchmark::kMicrosecond);

} // namespace
