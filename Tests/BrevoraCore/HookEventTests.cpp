/*
 * Checks how an event turns into the one-line JSON datagram and back. Encoding is compared as
 * exact text, because the sender and the receiver must agree on it, while decoding also takes
 * reordered or extra keys and gives nothing when a needed part is missing or of the wrong type.
 * The session limit of 128 bytes applies in the constructor only, so the decoder may return a
 * longer session.
 */
#include <string>

#include <gtest/gtest.h>

#include "BrevoraCore/HookEvent.hpp"

using namespace brevora;
using Kind = HookEvent::Kind;

namespace {

// One fully set value shared by the encoding, round-trip and decoding tests. The expected JSON
// there spells these numbers out again, so a change here has to be made in those texts too.
PromptFeatures sampleFeatures() {
    PromptFeatures features;
    features.w = 12;
    features.l = 3;
    features.q = true;
    features.s = false;
    features.v = std::string(683, 'A');
    return features;
}

// The receiver takes a session as sent, even beyond what the constructor keeps.
HookEvent withFullSession(Agent agent, const std::string& session, Kind kind) {
    // The constructor would cut the session to 128 bytes, so the event is built with an empty one
    // and the full text is assigned afterwards.
    HookEvent event(agent, "", kind);
    event.session = session;
    return event;
}

} // namespace

TEST(HookEvent, SessionIsCutOnAScalarBoundary) {
    const std::string a127(127, 'a');
    EXPECT_EQ(HookEvent::truncated(std::string(128, 'x')), std::string(128, 'x'));
    EXPECT_EQ(HookEvent::truncated(std::string(129, 'x')), std::string(128, 'x'));
    // "é" takes two bytes, so the text is 129 bytes long and a cut at 128 would leave half a
    // character. The whole character goes and 127 bytes remain. After 126 letters the same "é"
    // ends exactly at 128 and stays.
    EXPECT_EQ(HookEvent::truncated(a127 + "é"), a127);
    EXPECT_EQ(HookEvent::truncated(a127 + "😀"), a127);
    EXPECT_EQ(HookEvent::truncated(std::string(126, 'a') + "é"), std::string(126, 'a') + "é");
    EXPECT_EQ(HookEvent::truncated(""), "");
    EXPECT_EQ(HookEvent(Agent::claude, std::string(300, 's'), Kind::stopped).session.size(), 128u);
    EXPECT_EQ(HookEvent(Agent::claude, "", Kind::stopped).session, "");
}

TEST(HookEvent, DatagramTextIsExact) {
    EXPECT_EQ(HookEvent(Agent::codex, "default", Kind::stopped).encoded(),
              R"({"agent":"codex","session":"default","kind":"stopped"})");
    EXPECT_EQ(HookEvent(Agent::claude, "a/b \"q\" \\ é\n\x01", Kind::needsInput).encoded(),
              "{\"agent\":\"claude\",\"session\":\"a/b \\\"q\\\" \\\\ é\\n\\u0001\",\"kind\":\"needsInput\"}");
    EXPECT_EQ(HookEvent(Agent::cursor, "s", Kind::promptSubmitted, sampleFeatures()).encoded(),
              R"({"agent":"cursor","session":"s","kind":"promptSubmitted","f":{"w":12,"l":3,"q":true,"s":false,"v":")" +
                  std::string(683, 'A') + "\"}}");
    // Not UTF-8: nothing to send.
    EXPECT_EQ(HookEvent(Agent::grok, "\xff", Kind::stopped).encoded(), std::nullopt);
}

TEST(HookEvent, EveryEventSurvivesTheDatagram) {
    for (const Agent agent : allCases<Agent>())
        for (const Kind kind : allCases<Kind>())
            for (const auto& features : {std::optional<PromptFeatures>(), std::optional(sampleFeatures())}) {
                // Features are paired with each kind, not just promptSubmitted. The session is
                // valid UTF-8, so encoded() has a value to dereference.
                const HookEvent event(agent, "ünï/\"code\"😀", kind, features);
                EXPECT_EQ(HookEvent::decoded(*event.encoded()), event);
            }
}

TEST(HookEvent, DecodingTakesWholeEventsOnly) {
    const std::string v = std::string(683, 'A');
    const auto features = sampleFeatures();
    struct Case {
        std::string datagram;
        std::optional<HookEvent> expected;
    };
    // Far beyond the constructor's 128 bytes, to show that decoding does not shorten what was
    // sent.
    const std::string longSession(300, 'x');
    const Case cases[] = {
        {R"({"kind":"stopped","session":"s","agent":"grok"})", HookEvent(Agent::grok, "s", Kind::stopped)},
        {R"({"agent":"grok","session":"s","kind":"stopped","f":null,"extra":[1]})",
         HookEvent(Agent::grok, "s", Kind::stopped)},
        {R"({"agent":"grok","session":")" + longSession + R"(","kind":"stopped"})",
         withFullSession(Agent::grok, longSession, Kind::stopped)},
        {R"({"agent":"claude","session":"","kind":"promptSubmitted","f":{"v":")" + v +
             R"(","s":false,"q":true,"l":3.0,"w":12,"x":0}})",
         HookEvent(Agent::claude, "", Kind::promptSubmitted, features)},
        {"", std::nullopt},
        {"not json", std::nullopt},
        {R"([{"agent":"grok","session":"s","kind":"stopped"}])", std::nullopt},
        {R"("stopped")", std::nullopt},
        {R"({"agent":"Grok","session":"s","kind":"stopped"})", std::nullopt},
        {R"({"agent":"grok","session":"s","kind":"Stopped"})", std::nullopt},
        {R"({"agent":"grok","kind":"stopped"})", std::nullopt},
        {R"({"agent":"grok","session":7,"kind":"stopped"})", std::nullopt},
        {R"({"agent":"claude","session":"s","kind":"promptSubmitted","f":{"w":2.5,"l":3,"q":true,"s":false,"v":"x"}})",
         std::nullopt},
        {R"({"agent":"claude","session":"s","kind":"promptSubmitted","f":{"w":1e300,"l":3,"q":true,"s":false,"v":"x"}})",
         std::nullopt},
        {R"({"agent":"claude","session":"s","kind":"promptSubmitted","f":{"w":1,"l":3,"q":1,"s":false,"v":"x"}})",
         std::nullopt},
        {R"({"agent":"claude","session":"s","kind":"promptSubmitted","f":{"w":1,"l":3,"q":true,"v":"x"}})",
         std::nullopt},
        {R"({"agent":"claude","session":"s","kind":"promptSubmitted","f":[]})", std::nullopt},
    };
    // The datagram is printed on failure, since the rows have no names. Among the numbers, 3.0
    // passes as a whole 3, but 2.5 and 1e300 make the entire event fail.
    for (const auto& [datagram, expected] : cases) EXPECT_EQ(HookEvent::decoded(datagram), expected) << datagram;
}
