#include "BrevoraCore/Onboarding/TryOneCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/TextAroundSlot.hpp"

namespace brevora::OnboardingCopy::TryOne {

namespace Text = Strings::Onboarding::TryOne;

namespace {

std::string trimmed(const std::string& text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

CodexStep step(int number, const std::vector<MessageSegment>& segments, std::string_view command) {
    const TextAroundSlot around(segments, "command");
    return {number, trimmed(around.before), std::string(command), trimmed(around.after)};
}

} // namespace

std::string title() { return Text::title(); }
std::string ledeOne() { return Text::ledeOne(); }
std::string ledeMany() { return Text::ledeMany(); }
std::string lede(std::int64_t reporters) { return reporters < 2 ? ledeOne() : ledeMany(); }
std::string titleNoAgents() { return Text::titleNoAgents(); }
std::string ledeNoAgents() { return Text::ledeNoAgents(); }
std::string gotIt() { return Text::gotIt(); }
std::string from(Agent agent) { return Text::from(displayName(agent)); }
std::string withoutAPrompt() { return Text::withoutAPrompt(); }

std::vector<MessageSegment> headsUpSegments() { return Text::headsUp(); }
std::string headsUpKey() { return Text::headsUpKey(); }
std::string headsUpBeforeKey() { return TextAroundSlot(headsUpSegments(), "key").before; }
std::string headsUpAfterKey() { return TextAroundSlot(headsUpSegments(), "key").after; }

std::string headsUp() {
    std::string text;
    for (const auto& segment : headsUpSegments()) {
        if (segment.kind == MessageSegment::Kind::text) text += segment.value;
        else if (segment.value == "key") text += headsUpKey();
    }
    return text;
}

std::string headsUpSpoken() { return Text::headsUpSpoken(); }

std::string waitingForPrompt() { return Text::waitingForPrompt(); }
std::string waitingForPromptSpoken() { return Text::waitingForPromptSpoken(); }
std::string waitingForNewSession() { return Text::waitingForNewSession(); }
std::string waitingForNewSessionSpoken() { return Text::waitingForNewSessionSpoken(); }
std::string needsOK() { return Text::needsOK(); }
std::string needsOKSpoken() { return Text::needsOKSpoken(); }
std::string hooksOff() { return Text::hooksOff(); }
std::string hooksOffSpoken() { return Text::hooksOffSpoken(); }
std::string received() { return Text::received(); }
std::string receivedSpoken() { return Text::receivedSpoken(); }
std::string rowSpoken(Agent agent, std::string_view status) {
    return Text::rowSpoken(displayName(agent), status);
}

std::vector<CodexStep> codexSteps() {
    return {step(1, Text::CodexStep::run(), codexRunCommand),
            step(2, Text::CodexStep::trust(), codexTrustCommand)};
}

std::string codexDetail() { return Text::codexDetail(codexRunCommand, codexTrustCommand); }
std::string openCodex() { return Text::openCodex(); }
std::string codexSendAPrompt() { return Text::codexSendAPrompt(); }

std::string nothingYetTitle() { return Text::nothingYetTitle(); }
std::string nothingYetNewSession() { return Text::nothingYetNewSession(); }
std::string nothingYetCursor() { return Text::nothingYetCursor(); }
std::string nothingYetChats() { return Text::nothingYetChats(); }

} // namespace brevora::OnboardingCopy::TryOne
