/*
 * Runs the whole self-install sequence against scripted operations and compares the calls it
 * makes, in order, with the expected list. A run reads its plan, shows the bar, installs, opens
 * the installed copy and then either finishes or reports a failure with its destination. After a
 * failed copy it asks about the folders again to decide whether a second destination may be tried.
 * The scripted operations answer at once, except in one test that holds back the install's
 * completion to show that the run waits for it.
 */
#include "Brevora/Install/InstallRun.hpp"

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace brevora;
using SelfInstall::Destination;
using SelfInstall::Folder;
using SelfInstall::Plan;

namespace {

constexpr auto opt = Destination::applications;
constexpr auto user = Destination::userApplications;

std::string name(Destination d) { return d == opt ? "opt" : "user"; }

// The seven operations scripted: each install answers with the next scripted result and reports the fractions
// given for it; every call lands in `calls`.
struct Script {
    Plan plan{Plan::Kind::copy, opt};
    InstallRun::Folders folders{Folder{false, std::nullopt, true}, Folder{false, std::nullopt, true}};
    // One result for each expected install, nothing standing for a failure. An install beyond the
    // last would read the front of an empty queue, so a test must give as many as its run asks
    // for.
    std::deque<std::optional<InstalledCopy>> installs;
    std::vector<double> fractions; // reported during each install
    bool opens = true;
    std::vector<std::string> calls;

    // The operations hold a pointer to this script and read its fields when called, so the script
    // must outlive the run, and a field changed before the call still counts.
    InstallRun run() {
        InstallRun run;
        run.plan = [this] { return plan; };
        run.folders = [this] {
            calls.push_back("folders");
            return folders;
        };
        run.install = [this](const Plan& p, std::function<void(double)> progress, InstallRun::Installed done) {
            calls.push_back("install " + name(p.destination));
            for (const double f : fractions) progress(f);
            // Taken off the queue before done is called, because done may start the second install
            // at once, and that call must find the next result at the front.
            auto result = installs.front();
            installs.pop_front();
            done(result);
        };
        run.open = [this](const InstalledCopy& copy, std::function<void(bool)> done) {
            calls.push_back("open " + copy.tree.string());
            done(opens);
        };
        run.progress = [this](std::optional<double> f) {
            // to_string writes six decimals, so the first four characters of 0.500000 give "0.50".
            calls.push_back(f ? "progress " + std::to_string(*f).substr(0, 4) : "busy");
        };
        run.finish = [this](const InstalledCopy& copy) { calls.push_back("finish " + copy.tree.string()); };
        run.fail = [this](InstallCopy::Failure failure, Destination d) {
            calls.push_back(std::string(failure == InstallCopy::Failure::notCopied ? "notCopied " : "notOpened ") +
                            name(d));
        };
        return run;
    }
};

InstalledCopy installed(const char* tree, Destination d) { return {tree, d, std::nullopt}; }

using Calls = std::vector<std::string>;

} // namespace

TEST(InstallRun, CopiesOpensAndFinishes) {
    Script script;
    script.installs = {installed("/opt/Brevora", opt)};
    script.fractions = {0.5, 1};
    // The bar starts at 0 before the install and turns busy once the copy is there, since opening
    // it reports no fraction.
    script.run().run();
    EXPECT_EQ(script.calls, (Calls{"progress 0.00", "install opt", "progress 0.50", "progress 1.00", "busy",
                                   "open /opt/Brevora", "finish /opt/Brevora"}));
}

TEST(InstallRun, ASecondAttemptIntoTheUsersFolderStartsTheBarAgainAndTheAlertNamesTheFirst) {
    Script script;
    script.folders = {Folder{false, std::nullopt, true}, Folder{false, std::nullopt, true}};
    // Both destinations fail. The bar goes back to 0 for the second, and the one alert names opt,
    // the first, although user was the last one tried.
    script.installs = {std::nullopt, std::nullopt};
    script.run().run();
    EXPECT_EQ(script.calls,
              (Calls{"progress 0.00", "install opt", "folders", "progress 0.00", "install user", "notCopied opt"}));

    Script succeeds;
    // When the second attempt succeeds, the first failure is never reported, and the copy opened
    // is the one in the user's folder.
    succeeds.installs = {std::nullopt, installed("/home/a/.local/opt/Brevora", user)};
    succeeds.run().run();
    EXPECT_EQ(succeeds.calls, (Calls{"progress 0.00", "install opt", "folders", "progress 0.00", "install user",
                                     "busy", "open /home/a/.local/opt/Brevora",
                                     "finish /home/a/.local/opt/Brevora"}));
}

TEST(InstallRun, NoSecondAttemptWhenTheFirstFolderHoldsACopy) {
    // A running installed copy: the copy fails, and the folder that holds it gets no second attempt elsewhere.
    Script script;
    // The folders are looked at after the failure, and the first now holds build 7, so the run
    // ends there.
    script.folders = {Folder{true, BuildNumber::parse("7"), true}, Folder{false, std::nullopt, true}};
    script.installs = {std::nullopt};
    script.run().run();
    EXPECT_EQ(script.calls, (Calls{"progress 0.00", "install opt", "folders", "notCopied opt"}));

    Script user;
    // The user's folder is the last choice: the folders are still asked for, but no other install
    // follows.
    user.plan = {Plan::Kind::copy, Destination::userApplications};
    user.installs = {std::nullopt};
    user.run().run();
    EXPECT_EQ(user.calls, (Calls{"progress 0.00", "install user", "folders", "notCopied user"}));
}

TEST(InstallRun, AnInstalledCopyAsNewIsOpenedWithABusyBar) {
    Script script;
    // Opening an installed copy also goes through install, but with a busy bar from the start
    // instead of one at 0.
    script.plan = {Plan::Kind::openInstalled, opt};
    script.installs = {installed("/opt/Brevora", opt)};
    script.run().run();
    EXPECT_EQ(script.calls, (Calls{"busy", "install opt", "busy", "open /opt/Brevora", "finish /opt/Brevora"}));
}

TEST(InstallRun, FailuresNameTheirDestination) {
    Script cannot;
    // A plan that cannot install fails at once, with no bar and no install, so the script needs no
    // results.
    cannot.plan = {Plan::Kind::cannotInstall, user};
    cannot.run().run();
    EXPECT_EQ(cannot.calls, (Calls{"notCopied user"}));

    Script notOpened;
    notOpened.plan = {Plan::Kind::openInstalled, user};
    notOpened.installs = {installed("/home/a/.local/opt/Brevora", user)};
    notOpened.opens = false;
    notOpened.run().run();
    EXPECT_EQ(notOpened.calls.back(), "notOpened user");

    Script vanished; // the installed copy to open was not there after all: no copy is tried
    vanished.plan = {Plan::Kind::openInstalled, opt};
    vanished.installs = {std::nullopt};
    vanished.run().run();
    EXPECT_EQ(vanished.calls, (Calls{"busy", "install opt", "notCopied opt"}));
}

TEST(InstallRun, CompletionsThatComeLaterCarryTheRunOn) {
    Script script;
    InstallRun::Installed pending;
    auto run = script.run();
    // Keeps the completion instead of calling it, so the run stands still after its first bar
    // until the test answers.
    run.install = [&](const Plan&, std::function<void(double)>, InstallRun::Installed done) { pending = done; };
    run.run();
    EXPECT_EQ(script.calls, (Calls{"progress 0.00"}));
    pending(installed("/opt/Brevora", opt));
    EXPECT_EQ(script.calls.back(), "finish /opt/Brevora");
}

TEST(InstallRun, TheBarShowsAClampedFractionOrIsBusy) {
    // NaN compares false with everything, so an ordinary clamp would let it through; it must come
    // out as 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::optional<double> given, shown;
    } cases[] = {{std::nullopt, std::nullopt}, {-0.5, 0.0}, {nan, 0.0}, {0.25, 0.25}, {1.0, 1.0}, {7.0, 1.0},
                 {std::numeric_limits<double>::infinity(), 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given ? std::to_string(*c.given) : "absent");
        // An absent fraction must stay absent, which means busy, and not turn into 0.
        EXPECT_EQ(InstallRun::shown(c.given), c.shown);
    }
}
