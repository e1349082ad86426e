/*
 * Builds the texts of the try-one page that need something filled in. Messages with a slot come as
 * segments: the heads-up is given both as two halves around the key cap and as one sentence, and
 * each Codex step becomes a number, a command and the trimmed words on either side.
 */
#include "BrevoraCore/Onboarding/TryOneCopy.hpp"

#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/TextAroundSlot.hpp"

namespace brevora::OnboardingCopy::TryOne {

namespace Text = Strings::Onboarding::TryOne;

namespace {

std::string trimmed(const std::string& text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    // Empty or nothing but white space; substr would throw if it were given npos as its start.
    if (first == std::string::npos) return {};
    // For two spaces, "Run" and one space, first is 2 and the last kept character is at 4, so the
    // length is 4 - 2 + 1 = 3.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

CodexStep step(int number, const std::vector<MessageSegment>& segments, std::string_view command) {
    const TextAroundSlot around(segments, "command");
    return {number, trimmed(around.before), std::string(command), trimmed(around.after)};
}

} // namespace

std::string lede(std::int64_t reporters) { return reporters < 2 ? Text::ledeOne() : Text::ledeMany(); }
std::string from(Agent agent) { return Text::from(displayName(agent)); }

std::string headsUpBeforeKey() { return TextAroundSlot(Text::headsUp(), "key").before; }
std::string headsUpAfterKey() { return TextAroundSlot(Text::headsUp(), "key").after; }

std::string headsUp() {
    std::string text;
    for (const auto& segment : Text::headsUp()) {
        // A slot with a name other than "key" adds nothing to the sentence.
        if (segment.kind == MessageSegment::Kind::text) text += segment.value;
        else if (segment.value == "key") text += Text::headsUpKey();
    }
    return text;
}


std::string rowSpoken(Agent agent, std::string_view status) {
    return Text::rowSpoken(displayName(agent), status);
}

std::vector<CodexStep> codexSteps() {
    return {step(1, Text::CodexStep::run(), codexRunCommand),
            step(2, Text::CodexStep::trust(), codexTrustCommand)};
}

std::string codexDetail() { return Text::codexDetail(codexRunCommand, codexTrustCommand); }


} // namespace brevora::OnboardingCopy::TryOne
