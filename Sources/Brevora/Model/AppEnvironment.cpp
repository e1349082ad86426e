/*
 * Builds the analytics sender when both the run and the build's facts allow one, and points the
 * login item callbacks at an autostart entry.
 */
#include "Brevora/Model/AppEnvironment.hpp"

#include "BrevoraCore/Analytics/CurlAnalyticsTransport.hpp"
#include "BrevoraCore/Store/AutostartEntry.hpp"

namespace brevora {

bool AppEnvironment::isDebugBuild() {
#if BREVORA_DEBUG_BUILD
    return true;
#else
    return false;
#endif
}

std::optional<Analytics::Sender> AppEnvironment::makeAnalyticsSender(const AnalyticsConfig::Run& run,
                                                                     const BuildInfo& build) {
    // The run is asked first, so the build's token and host are read only for a run that sends.
    if (!AnalyticsConfig::sends(run)) return std::nullopt;
    auto config = AnalyticsConfig::make(build.text("BVPostHogToken"), build.text("BVPostHogHost"));
    if (!config) return std::nullopt;
    return Analytics::Sender{std::move(*config), std::make_shared<CurlAnalyticsTransport>()};
}

void AppEnvironment::useAutostartEntry(const AutostartEntry& entry, std::optional<std::filesystem::path> program) {
    // Each callback holds its own copy of the entry, so the caller's need not outlive this call.
    loginItemStatus = [entry] { return entry.status(); };
    setLoginItem = [entry, program = std::move(program)](bool on) {
        // Removal comes before the path check, so turning the item off works without a program.
        if (!on) return entry.remove();
        if (!program) throw Error("The program's own path is unknown");
        entry.write(*program);
    };
}

} // namespace brevora
