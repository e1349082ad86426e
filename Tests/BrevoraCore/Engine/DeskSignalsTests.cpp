/*
 * Checks how raw facts about microphone use and the console session become values the engine can
 * compare. The two overloads of MicCapture::captures turn a list of processes or of devices into
 * captures. CallApps::matches decides whether an identity belongs to a calling application, and a
 * MicCapture built from an identity carries the same decision in isCallApp. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Engine/CallApps.hpp"
#include "BrevoraCore/Engine/ConsoleSession.hpp"
#include "BrevoraCore/Engine/MacSignals.hpp"

using namespace brevora;

TEST(MicCapture, ProcessRuleKeepsRecordingProcessesButThisOneInListOrder) {
    const std::int32_t ownPID = 100;
    const std::vector<MicCapture::Process> processes{
        {4321, "", true},                      // an empty identity is no identity
        {ownPID, "org.brevora.self", true},    // the application never counts itself
        {77, "org.mozilla.firefox", false},    // not recording
        {78, std::nullopt, true},
        {200, "us.zoom.Zoom", true},
        {201, "us.zoom.Zoom", true},           // a second process of one application is a second holder
        {300, "org.gnome.Recorder", true},
    };
    const std::vector<MicCapture> expected{
        {"pid:4321", false}, {"pid:78", false}, {"us.zoom.Zoom", true}, {"us.zoom.Zoom", true},
        {"org.gnome.Recorder", false},
    };
    // Comparing whole vectors checks order and repeats as well: seven processes go in and five
    // captures come out, without 100, which is ownPID, and 77, which is not recording. An empty
    // and an absent identity both fall back to "pid:" and the number.
    EXPECT_EQ(MicCapture::captures(processes, ownPID), expected);
}

TEST(MicCapture, DeviceRuleCountsOnlyRunningInputOnlyDevices) {
    struct Case {
        const char* name;
        MicCapture::Device device;
        std::vector<MicCapture> expected;
    };
    const Case cases[] = {
        {"input and output, running", {"HEADSET", true, true, true}, {}},
        {"input only, running", {"MIC-1", true, false, true}, {{"device:MIC-1", false}}},
        {"input only, idle", {"MIC-1", true, false, false}, {}},
        {"output only, running", {"SPEAKERS", false, true, true}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MicCapture::captures(std::vector{c.device}), c.expected);
    }
    // The constructor with one string takes a bare device id and adds the "device:" prefix itself.
    EXPECT_EQ(MicCapture(std::string("MIC-1")), MicCapture("device:MIC-1", false));
}

TEST(CallApps, PlainCaseSensitivePrefixOfALinuxIdentity) {
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"us.zoom.Zoom", true},      {"firefox-esr", true},          {"WebKitWebProcess", true},
        {"com.google.Chrome.Beta", true}, {"teams-for-linux", true}, {"brave-browser", true},
        {"Zoom", false},             {"com.zoom.other", false},      {"US.ZOOM.ZOOM", false},
        {"", false},                 {std::nullopt, false},
    };
    for (const auto& [identity, expected] : cases) {
        SCOPED_TRACE(identity.value_or("(absent)"));
        EXPECT_EQ(CallApps::matches(identity), expected);
        // Without a usable identity a capture goes by its process number, so there is no identity
        // to compare here.
        if (identity && !identity->empty()) {
            EXPECT_EQ(MicCapture(identity, 9).isCallApp, expected);
        }
    }
}

TEST(MacSignals, AtTheDeskIsTheNeutralSample) {
    EXPECT_EQ(MacSignals::atTheDesk, (MacSignals{0, false, true, false, {}}));
    // One capture is enough to make two samples differ, so equality covers the list too.
    EXPECT_NE(MacSignals::atTheDesk, (MacSignals{0, false, true, false, {{"pid:1", false}}}));
}

TEST(ConsoleSession, AMissingFactCountsAsUnlockedOnTheConsole) {
    EXPECT_EQ(ConsoleSession(std::nullopt, std::nullopt), ConsoleSession());
    // Both facts are the opposite of the defaults, so neither check can pass by a default left in
    // place.
    const ConsoleSession session(true, false);
    EXPECT_TRUE(session.screenLocked);
    EXPECT_FALSE(session.onConsole);
    EXPECT_FALSE(ConsoleSession().screenLocked);
    EXPECT_TRUE(ConsoleSession().onConsole);
}
