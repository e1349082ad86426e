/*
 * Checks the onboarding texts, both as the user reads them in English and by the localization key
 * each one looks up. Keys are exposed by making a localization without messages current, then
 * calling each member while it is in force. Small made-up translations show what happens when a
 * language joins names differently or loses a placeholder. Texts with a key cap or command are
 * split around a named slot, and TextAroundSlot is tested for that on its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Onboarding/Callout.hpp"
#include "BrevoraCore/Onboarding/ConnectCopy.hpp"
#include "BrevoraCore/Onboarding/HiddenIconCopy.hpp"
#include "BrevoraCore/Onboarding/NearYourDeskCopy.hpp"
#include "BrevoraCore/Onboarding/OnboardingCopy.hpp"
#include "BrevoraCore/Onboarding/TextAroundSlot.hpp"
#include "BrevoraCore/Onboarding/TryOneCopy.hpp"
#include "BrevoraCore/Onboarding/WeekdayName.hpp"
#include "BrevoraCore/Onboarding/YouCopy.hpp"

using namespace brevora;
namespace Copy = brevora::OnboardingCopy;

namespace {

// Every text renders as its own key, so a member that reads the wrong key shows it.
std::shared_ptr<const Localization> keysOnly() {
    return std::make_shared<const Localization>("en", Localization::Messages{});
}

// A language that has only the given texts.
std::shared_ptr<const Localization> with(std::initializer_list<std::pair<std::string, std::string>> texts) {
    Localization::Messages messages;
    for (const auto& [key, text] : texts) messages.emplace(key, Message(text));
    return std::make_shared<const Localization>("es", std::move(messages));
}

using Member = std::pair<std::function<std::string()>, std::string>;

// Members are passed as callables and called only inside withCurrent. Passing finished strings
// would read them in the language that was current before.
void expectKeys(const std::vector<Member>& members) {
    Localization::withCurrent(keysOnly(), [&] {
        for (const auto& [member, key] : members) EXPECT_EQ(member(), key);
    });
}

} // namespace

// Where a member takes an argument that picks between keys, each choice has its own row, as with
// the on and off states.
TEST(OnboardingCopy, BuiltTextsReadTheirOwnKeys) {
    expectKeys({
        {[] { return Copy::spokenState(true); }, "onboarding.toggle.on"},
        {[] { return Copy::spokenState(false); }, "onboarding.toggle.off"},
        {Copy::NearYourDesk::lede, "onboarding.nearYourDesk.lede"},
        {[] { return Copy::HiddenIcon::lede(true); }, "onboarding.hiddenIcon.noTrayLede"},
        {[] { return Copy::HiddenIcon::lede(false); }, "onboarding.hiddenIcon.noTrayNoMenuLede"},
        {[] { return shortName(Weekday::sunday); }, "common.weekday.abbreviated.sunday"},
        {[] { return shortName(Weekday::wednesday); }, "common.weekday.abbreviated.wednesday"},
        {[] { return shortName(Weekday::saturday); }, "common.weekday.abbreviated.saturday"},
        {[] { return fullName(Weekday::monday); }, "common.weekday.monday"},
        {[] { return fullName(Weekday::thursday); }, "common.weekday.thursday"},
        {[] { return fullName(Weekday::friday); }, "common.weekday.friday"},
        {Copy::Callout::firstWithNextPrompt, "onboarding.callout.firstWithNextPrompt"},
        {Copy::Callout::firstAfterCodexTrust, "onboarding.callout.firstAfterCodexTrust"},
        {[] { return Copy::Callout::closedEarly().title; }, "onboarding.callout.stillHere"},
        {[] { return Copy::Callout::closedEarly().line; }, "onboarding.callout.finishSettingUp"},
    });
    // Fixed texts are never looked up.
    Localization::withCurrent(keysOnly(), [] {
        EXPECT_EQ(Copy::windowTitle, "Brevora");
        EXPECT_EQ(Copy::HiddenIcon::appLabel, "Brevora");
        EXPECT_EQ(Copy::HiddenIcon::commandKey, "Super");
        EXPECT_EQ(Copy::You::stopMessage, "Stop if you feel chest pain, dizziness, trouble breathing, "
                                          "numbness or sharp pain. If it continues, get medical help.");
    });
}

TEST(OnboardingCopy, ConnectAndTryOneReadTheirOwnKeys) {
    // Stands for a title that always fits, so that two agents reach the text with names. The row
    // for foundCount uses a refusal instead.
    const auto accept = [](std::string_view) { return true; };
    expectKeys({
        {[] { return Copy::Connect::failedSpoken(Agent::cursor, "x"); }, "onboarding.connect.failedSpoken"},
        {Copy::Connect::codexTrustsThese, "onboarding.connect.codexTrustsThese"},
        {[&] { return Copy::Connect::title({}, accept); }, "onboarding.connect.noneTitle"},
        {[&] { return Copy::Connect::title({Agent::grok}, accept); }, "onboarding.connect.foundOne"},
        {[&] { return Copy::Connect::title({Agent::claude, Agent::codex}, accept); },
         "onboarding.connect.foundTwo"},
        {[] { return Copy::Connect::title({Agent::claude, Agent::codex}, [](auto) { return false; }); },
         "onboarding.connect.foundCount"},
        {[] { return Copy::Connect::connect({Agent::codex}); }, "onboarding.connect.connectOne"},
        {[] { return Copy::Connect::connect({Agent::codex, Agent::grok}); },
         "onboarding.connect.connectCount"},
        {[] { return Copy::TryOne::from(Agent::claude); }, "onboarding.tryOne.from"},
        {Copy::TryOne::headsUp, "onboarding.tryOne.headsUp"},
        {[] { return Copy::TryOne::rowSpoken(Agent::copilot, "x"); }, "onboarding.tryOne.rowSpoken"},
        {Copy::TryOne::codexDetail, "onboarding.tryOne.codexDetail"},
    });
}

TEST(OnboardingCopy, ConnectTitleNamesUpToTwoAgentsWhenTheyFit) {
    std::vector<std::string> tried;
    // Makes a fit check that records each text it is asked about. The answer is captured by value
    // because the returned function is used after this call has ended, and the text is copied
    // because a view may not outlive the title it points to.
    const auto fitting = [&tried](bool answer) {
        return [&tried, answer](std::string_view text) {
            tried.emplace_back(text);
            return answer;
        };
    };
    EXPECT_EQ(Copy::Connect::title({}, fitting(true)), "No agents on this computer yet.");
    EXPECT_EQ(Copy::Connect::title({Agent::copilot}, fitting(true)), "We found GitHub Copilot.");
    // No agent and one agent each have a single wording, so the fit check is not consulted.
    EXPECT_TRUE(tried.empty());
    EXPECT_EQ(Copy::Connect::title({Agent::claude, Agent::codex}, fitting(true)),
              "We found Claude Code and Codex.");
    EXPECT_EQ(Copy::Connect::title({Agent::claude, Agent::codex}, fitting(false)), "We found 2 agents.");
    // Two entries, one from the accepted and one from the refused title. Both asked about the
    // version with names.
    EXPECT_EQ(tried, (std::vector<std::string>(2, "We found Claude Code and Codex.")));
    // Three never ask.
    EXPECT_EQ(Copy::Connect::title({Agent::claude, Agent::codex, Agent::cursor}, fitting(true)),
              "We found 3 agents.");
    // Still two after the title for three agents, which shows that it went straight to the count.
    EXPECT_EQ(tried.size(), 2u);

    // The two names are joined in the current language's list pattern.
    const auto spanish =
        with({{"common.list.two", "{a} y {b}"}, {"onboarding.connect.foundTwo", "Hay {agents}."}});
    // The names pass through two patterns: the list gives Cursor y Grok Build, and that result
    // fills the agents slot of the title.
    Localization::withCurrent(spanish, [&] {
        EXPECT_EQ(Copy::Connect::title({Agent::cursor, Agent::grok}, fitting(true)),
                  "Hay Cursor y Grok Build.");
    });

    // An empty choice still needs a button text, and this is the one ConnectState shows while
    // nothing can be connected.
    EXPECT_EQ(Copy::Connect::connect({}), "Choose an agent");
    EXPECT_EQ(Copy::Connect::connect({Agent::grok}), "Connect Grok Build");
    EXPECT_EQ(Copy::Connect::connect({Agent::claude, Agent::codex, Agent::cursor}), "Connect 3 agents");
    EXPECT_EQ(Copy::Connect::failedSpoken(Agent::cursor, "No access."), "Cursor: No access.");
    EXPECT_EQ(Copy::Connect::codexTrustsThese(),
              "Codex asks you to trust these: run codex, then type /hooks.");
}

TEST(OnboardingCopy, TryOneLedeAndHeadsUp) {
    // Zero agents and one agent share a text. From two on it says that any of the listed ones will
    // do.
    EXPECT_EQ(Copy::TryOne::lede(0), "Any prompt. Your first exercise follows.");
    EXPECT_EQ(Copy::TryOne::lede(1), "Any prompt. Your first exercise follows.");
    EXPECT_EQ(Copy::TryOne::lede(2), "One prompt to any of these. Your first exercise follows.");
    EXPECT_EQ(Copy::TryOne::from(Agent::claude), "From Claude Code, just now.");
    EXPECT_EQ(Copy::TryOne::rowSpoken(Agent::codex, "received"), "Codex, received.");

    // The halves keep the spaces beside the key cap.
    EXPECT_EQ(Copy::TryOne::headsUpBeforeKey(), "Your screen will blur for about 20 seconds. Hold ");
    // The leading space belongs to the text, since the key cap is drawn between the halves.
    // Trimming it would push the words against the cap.
    EXPECT_EQ(Copy::TryOne::headsUpAfterKey(), " any time to snooze.");
    EXPECT_EQ(Copy::TryOne::headsUp(),
              "Your screen will blur for about 20 seconds. Hold esc any time to snooze.");
    EXPECT_EQ(Copy::TryOne::codexDetail(), "1. Run codex in a terminal. 2. Type /hooks and trust Brevora.");
    // The key cap and the spoken heads-up name the same key.
    EXPECT_EQ(Strings::Onboarding::TryOne::headsUpKey(), "esc");
    // The spoken form writes out escape where the screen shows esc, so a change of key has to be
    // made in both texts.
    EXPECT_EQ(Strings::Onboarding::TryOne::headsUpSpoken(),
              "Your screen will blur for about 20 seconds. Hold escape any time to snooze.");
}

TEST(OnboardingCopy, CodexStepsSetTheCommandApart) {
    using Step = Copy::TryOne::CodexStep;
    // A step is its number, the words before the command, the command and the words after it. The
    // words come without the spaces next to the command, so they can be laid out apart.
    EXPECT_EQ(Copy::TryOne::codexSteps(),
              (std::vector<Step>{{1, "Run", "codex", "in a terminal"},
                                 {2, "Type", "/hooks", "and trust Brevora."}}));
    EXPECT_EQ(Copy::TryOne::codexSteps()[1].text(), "Type /hooks and trust Brevora.");
    // The parts are joined with single spaces and empty ones are skipped, so there is no leading
    // space. The number is not part of the text.
    EXPECT_EQ((Step{3, "", "codex", "now"}.text()), "codex now");
    EXPECT_EQ((Step{3, "", "", ""}.text()), "");

    // A translation that lost its slot gives the command alone.
    Localization::withCurrent(with({{"onboarding.tryOne.codexStep.run", "Run it in a terminal"}}), [] {
        // Without a slot there is no telling where the words belong, so they are dropped and the
        // command, which the user cannot do without, is kept.
        const auto step = Copy::TryOne::codexSteps()[0];
        EXPECT_EQ(step, (Step{1, "", "codex", ""}));
        EXPECT_EQ(step.text(), "codex");
    });
    // Spaces around the command are trimmed here, unlike the heads-up's.
    Localization::withCurrent(with({{"onboarding.tryOne.codexStep.trust", "  Tippe\t{command}  ein. "}}), [] {
        // Tabs and repeated spaces go as well: the part before the slot ends in a tab and the part
        // after it starts with two spaces, yet both come out bare.
        EXPECT_EQ(Copy::TryOne::codexSteps()[1], (Step{2, "Tippe", "/hooks", "ein."}));
    });
}

TEST(OnboardingCopy, HeadsUpWithoutItsKeySlot) {
    Localization::withCurrent(with({{"onboarding.tryOne.headsUp", "Hold the key to snooze."}}), [] {
        // Both halves are empty when the slot is missing, while the full sentence below is still
        // complete. Code that shows only the halves would lose the text.
        EXPECT_EQ(Copy::TryOne::headsUpBeforeKey(), "");
        EXPECT_EQ(Copy::TryOne::headsUpAfterKey(), "");
        EXPECT_EQ(Copy::TryOne::headsUp(), "Hold the key to snooze.");
    });
}

TEST(TextAroundSlot, TakesTheFirstSlotOfTheName) {
    using S = MessageSegment;
    // Has a foreign slot before the wanted one and a second slot of the same name after it, to
    // show that neither splits the text nor leaves a trace in it.
    const std::vector<MessageSegment> segments{S::text("a "), S::slot("other"), S::text("b "), S::slot("key"),
                                               S::text(" c"), S::slot("key"), S::text(" d")};
    EXPECT_EQ(TextAroundSlot(segments, "key").before, "a b ");
    // The text after the first key slot runs to the end, so the later key slot is skipped and its
    // two neighbours are joined.
    EXPECT_EQ(TextAroundSlot(segments, "key").after, " c d");
    EXPECT_EQ(TextAroundSlot(segments, "other").before, "a ");
    // A name that is not found gives the same result as no segments at all, which is what leaves
    // the heads-up halves empty.
    EXPECT_EQ(TextAroundSlot(segments, "missing"), TextAroundSlot({}, "key"));
    EXPECT_EQ(TextAroundSlot(segments, "missing").before, "");
    EXPECT_EQ(TextAroundSlot({S::slot("key")}, "key").after, "");
}
