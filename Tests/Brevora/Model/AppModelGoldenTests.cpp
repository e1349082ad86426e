/*
 * Starts the model in three set-ups and compares what happened, line by line, with a golden file.
 * The substitutes and the log sink write into one transcript in the order they are called, so the
 * golden file fixes the order of the start-up steps as well as their results. Lines about the
 * state left behind follow each start, so a step that is moved, added or dropped fails the test.
 */
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "AppModelHarness.hpp"
#include "Tests/BrevoraCore/Engine/DriverHarness.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "Tests/Support/GoldenFile.hpp"

using namespace brevora;
using namespace brevora::testing;
namespace fs = std::filesystem;

namespace {

// Sorted because directory iteration has no fixed order, which would make the golden line vary.
// Files "b" and "a" give "a, b", and an empty list gives "none".
std::string joined(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::string text;
    for (const auto& name : names) text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "none" : text;
}

// One start, step by step as the substitutes saw it, then what it left behind.
std::vector<std::string> startTranscript(const char* title, bool withCatalogue, InstallLocation location) {
    AppModelHarness h;
    if (withCatalogue) h.catalogue = driverCatalogue();
    h.installLocation = location;
    h.bundledTool = h.home / "tool/brevora-hook";
    fs::create_directories(h.bundledTool->parent_path());
    writeFile(*h.bundledTool, "#!/bin/sh\n");
    auto environment = h.environment();
    // The harness switches recording off, so it is set again here: on, unless the copy runs from a
    // temporary location.
    environment.recordsAnalytics = !isTemporary(location);
    const auto model = AppModel::make(environment);
    model->shell = h.shell;

    h.transcript.push_back(std::string("== ") + title);
    // The sink writes into the same transcript as the substitutes, so log lines stand between the
    // steps where they were logged.
    Log::setSink([&](Log::Level level, const std::string& line) {
        h.transcript.push_back(std::string(level == Log::Level::error ? "error: " : "log: ") + line);
    });
    model->start();
    // The sink refers to this function's harness, so it must be taken out before the harness is
    // destroyed on return.
    Log::setSink({});

    std::vector<std::string> files;
    // The iterator throws on a folder that does not exist, and a start may leave none behind.
    if (fs::exists(h.support()))
        for (const auto& entry : fs::recursive_directory_iterator(h.support()))
            files.push_back(fs::relative(entry.path(), h.support()).string());
    h.transcript.push_back("support folder: " + joined(files));
    // In the order captured: the first launch, then the active day.
    std::string queued;
    for (const auto& envelope : model->analytics()->queue())
        queued += (queued.empty() ? "" : ", ") + envelope.event.text();
    h.transcript.push_back("analytics queued: " + (queued.empty() ? std::string("none") : queued));
    h.transcript.push_back(std::string("engine: ") + (model->driver() ? "running" : "none"));
    h.transcript.push_back(std::string("hook socket: ") + (h.watches.descriptors().empty() ? "none" : "open"));
    h.transcript.push_back(std::string("clock events: ") + (h.clockEvents->started() ? "observed" : "not observed"));
    h.transcript.push_back(std::string("system events: ") + (h.systemEvents->started() ? "observed" : "not observed"));
    h.transcript.push_back(std::string("transition timer: ") +
                           (h.scheduler->nextDue() ? "armed" : "not armed"));
    return h.transcript;
}

} // namespace

// Each part has a harness of its own, and a braced list is evaluated from left to right, so the
// parts always come in this order.
TEST(AppModelGolden, StartStepByStep) {
    std::vector<std::string> lines;
    for (const auto& part : {startTranscript("a normal copy", true, InstallLocation::applications),
                             startTranscript("a copy without a catalogue", false, InstallLocation::applications),
                             startTranscript("a copy on removable media", true, InstallLocation::diskImage)})
        lines.insert(lines.end(), part.begin(), part.end());
    expectMatchesGolden(lines, "App/model-start.txt");
}
