/*
 * Checks which of two copies goes on when one starts while another is running. decide weighs where
 * both copies lie, their builds, and whether the running tree may be replaced. canReplace answers
 * that last question by comparing the running tree with the destination of the install plan.
 */
#include "BrevoraCore/Window/SingleInstance.hpp"

#include <gtest/gtest.h>

using namespace brevora;
using namespace brevora::SingleInstance;
using SelfInstall::Destination;
using SelfInstall::Plan;

namespace {

constexpr auto applications = InstallLocation::applications;
constexpr auto translocated = InstallLocation::translocated;
constexpr auto media = InstallLocation::diskImage;
constexpr auto elsewhere = InstallLocation::elsewhere;

// Unlike a value that must parse, the result stays optional here because decide takes unknown
// builds as well.
std::optional<BuildNumber> build(std::string_view text) { return BuildNumber::parse(text); }

} // namespace

TEST(SingleInstance, DecidesByTheStartingCopysPlace) {
    struct Case {
        const char* name;
        InstallLocation launching, running;
        const char* launchingBuild;
        const char* runningBuild;
        bool canReplaceRunning;
        Decision expected;
    };
    const auto takeOver = Decision::takeOver;
    const auto giveWay = Decision::giveWay;
    // A starting copy takes over in two cases. From a temporary place it must face an installed
    // copy, be strictly newer with both builds known, and be allowed to replace it: 8 over 7
    // passes, 8 over 8 does not. An installed copy takes over from a temporary one whatever the
    // builds, even 1 over 9, and needs no permission to replace. Every other pairing gives way,
    // including two copies from the same kind of place.
    const Case cases[] = {
        {"newer media copy over the installed one it would replace", media, applications, "8", "7", true, takeOver},
        {"as new as the installed one", media, applications, "8", "8", true, giveWay},
        {"older than the installed one", media, applications, "8", "9", true, giveWay},
        {"installed build unreadable", media, applications, "8", nullptr, true, giveWay},
        {"own build unreadable", media, applications, nullptr, "7", true, giveWay},
        {"the installed copy lies elsewhere than the plan's copy", media, applications, "8", "7", false, giveWay},
        {"translocated like media", translocated, applications, "8", "7", true, takeOver},
        {"two translocated copies", translocated, translocated, "8", "7", true, giveWay},
        {"media over media", media, media, "8", "7", true, giveWay},
        {"media over a build folder", media, elsewhere, "8", "7", true, giveWay},
        {"installed over media, whatever the builds", applications, media, "1", "9", false, takeOver},
        {"installed over translocated, no builds", applications, translocated, nullptr, nullptr, false, takeOver},
        {"installed over installed", applications, applications, "9", "1", true, giveWay},
        {"installed over a build folder", applications, elsewhere, "9", "1", true, giveWay},
        {"a build folder over anything", elsewhere, media, "9", "1", true, giveWay},
        {"a build folder over installed", elsewhere, applications, "9", "1", true, giveWay},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A null build in a row stands for one that cannot be read. The test for null must come
        // first, as a string_view cannot be made from a null pointer.
        const auto launchingBuild = c.launchingBuild ? build(c.launchingBuild) : std::nullopt;
        const auto runningBuild = c.runningBuild ? build(c.runningBuild) : std::nullopt;
        EXPECT_EQ(decide(c.launching, c.running, launchingBuild, runningBuild, c.canReplaceRunning), c.expected);
    }
}

TEST(SingleInstance, ReplacesOnlyTheTreeTheCopyPlanWouldOverwrite) {
    struct Case {
        const char* running;
        Plan plan;
        bool expected;
    };
    const auto opt = Destination::applications;
    const auto user = Destination::userApplications;
    // Two things must hold: the plan is a copy, and its destination is the running tree itself. A
    // trailing slash is ignored, but a folder inside the tree, the other destination or an empty
    // path does not match. The other kinds of plan overwrite no tree, so they are false even where
    // the destination fits.
    const Case cases[] = {
        {"/opt/Brevora", {Plan::Kind::copy, opt}, true},
        {"/opt/Brevora/", {Plan::Kind::copy, opt}, true},
        {"/home/a/.local/opt/Brevora", {Plan::Kind::copy, user}, true},
        {"/home/a/.local/opt/Brevora", {Plan::Kind::copy, opt}, false},
        // A copy the user keeps in ~/Applications is never the one a copy replaces.
        {"/home/a/Applications/Brevora", {Plan::Kind::copy, user}, false},
        {"/opt/Brevora", {Plan::Kind::copy, user}, false},
        {"/opt/Brevora/bin", {Plan::Kind::copy, opt}, false},
        {"/usr/lib/Brevora", {Plan::Kind::copy, opt}, false},
        {"", {Plan::Kind::copy, opt}, false},
        {"/opt/Brevora", {Plan::Kind::openInstalled, opt}, false},
        {"/opt/Brevora", {Plan::Kind::clearQuarantine, opt}, false},
        {"/opt/Brevora", {Plan::Kind::cannotInstall, opt}, false},
        {"/home/a/.local/opt/Brevora", {Plan::Kind::cannotInstall, user}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.running);
        // The home only matters for the user's destination, which lies below it at
        // /home/a/.local/opt/Brevora.
        EXPECT_EQ(canReplace(c.running, c.plan, "/home/a"), c.expected);
    }
}
