/*
 * Builds the cue text shown for a version at a given dose. The version's own cue is filled with
 * numbers from the chosen dose stage, then at most one further sentence is appended, picked by a
 * fixed priority from the rules, the family and the user's context. Rule cues pass through
 * CatalogueRules::action, so a stronger action silences them.
 */
#include "BrevoraCore/Catalogue/CueRenderer.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "BrevoraCore/Localization/Message.hpp"

namespace brevora {

using namespace strict;

const DoseStage& CueRenderer::stage(const Version& version, const DoseTarget& dose) const {
    // A first run without a dose of its own falls through to the numbered stage. The reference
    // returned may point into the version, which must outlive it.
    if (dose.isFirstRun && version.firstRunDose) return version.firstRunDose->stage;
    return version.dose.stage(dose.stage);
}

std::string CueRenderer::fill(const std::string& text, const DoseStage& stage, std::optional<int> target) const {
    // Stands in for tempo phases when the stage has no tempo. It must outlive the pointers in
    // ranges, which may refer to it.
    const std::optional<DoseRange> none;
    const auto phase = [&](std::optional<DoseRange> Tempo::* field) -> const std::optional<DoseRange>& {
        return stage.tempo ? (*stage.tempo).*field : none;
    };
    const std::pair<const char*, std::optional<DoseQuantity>> names[] = {
        {"reps", DoseQuantity::reps},       {"holds", DoseQuantity::holds},
        {"hold", DoseQuantity::holdSeconds}, {"duration", DoseQuantity::durationSeconds},
        {"down", std::nullopt},             {"up", std::nullopt},
        {"pause", std::nullopt},
    };
    // Entry i belongs to names[i], so both arrays must change together. Note that "hold" reads
    // holdSeconds while "pause" reads the tempo's hold.
    const std::optional<DoseRange>* ranges[] = {&stage.reps,           &stage.holds,       &stage.holdSeconds,
                                                &stage.durationSeconds, &phase(&Tempo::down), &phase(&Tempo::up),
                                                &phase(&Tempo::hold)};
    std::vector<std::pair<std::string, int>> values;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const auto& range = *ranges[i];
        if (!range) continue;
        const bool primary = names[i].second == stage.primaryQuantity();
        // With reps as the primary quantity, a range starting at 8 and a target of 12, {reps}
        // becomes 12; without a target it becomes 8. Other quantities use their minimum.
        values.emplace_back(names[i].first, primary && target ? *target : range->min);
    }

    try {
        const Message message(text);
        MessageArguments arguments;
        for (const auto& [name, value] : values) arguments.emplace(name, MessageArgument::number(value));
        return message.format(arguments, language_);
    } catch (const MessageFormatError&) {
        // Text that can't be parsed or formatted as a message still gets its numbers, by replacing
        // each exact {name}.
        std::string result = text;
        for (const auto& [name, value] : values) {
            const auto placeholder = "{" + name + "}";
            const auto digits = std::to_string(value);
            for (auto at = result.find(placeholder); at != std::string::npos;
                 at = result.find(placeholder, at + digits.size()))
                result.replace(at, placeholder.size(), digits);
        }
        return result;
    }
}

bool CueRenderer::isCue(const TagRule& rule, const Version& version) const {
    // The last test drops the cue when another rule with the same trigger gives this version a
    // stronger action.
    return rule.action == RuleAction::cue && rule.cue && !rule.cue->empty() && rule.matches(version) &&
           rules_.action(rule.trigger, version) == RuleAction::cue;
}

std::optional<std::string> CueRenderer::appendedCue(const Version& version, const Move& move,
                                                    const CueContext& context) const {
    std::vector<const GlobalRules::TagCue*> kept;
    for (const auto& tagCue : rules_.global.tagCues)
        if (version.has(tagCue.tag)) kept.push_back(&tagCue);
    // A chair cue wins over everything below, wherever it stands in the list.
    for (const auto* tagCue : kept)
        if (tagCue->tag == chairTag) return tagCue->cue;
    if (!context.carefulWith.empty())
        for (const auto& rule : rules_.tagRules) {
            const auto joint = rule.trigger.joint();
            if (joint && context.carefulWith.contains(*joint) && isCue(rule, version)) return rule.cue;
        }
    if (context.techniqueCue && move.techniqueCue && !move.techniqueCue->empty()) return move.techniqueCue;
    // Other tag cues come after the joint and technique cues but before the office ones.
    if (!kept.empty()) return kept.front()->cue;
    if (context.officeToday)
        for (const auto& rule : rules_.tagRules)
            if (rule.trigger.kind() == RuleTrigger::Kind::officeToday && isCue(rule, version)) return rule.cue;
    return std::nullopt;
}

std::string CueRenderer::cue(const Version& version, const Move& move, const DoseTarget& dose,
                             const CueContext& context) const {
    auto text = fill(version.cue, stage(version, dose), dose.target);
    // Added after filling, so placeholders in this sentence would stay as written.
    if (const auto sentence = appendedCue(version, move, context)) text += " " + *sentence;
    return text;
}

namespace {
template <class J>
void write(J& json, const DoseTarget& dose) {
    json = J::object();
    put(json, "stage", dose.stage);
    put(json, "target", dose.target);
    put(json, "isFirstRun", dose.isFirstRun);
}
} // namespace

BREVORA_RECORD_WRITERS(DoseTarget)

void from_json(const nlohmann::json& json, DoseTarget& dose) {
    requireObject(json, "DoseTarget");
    DoseTarget result;
    result.stage = required<int>(json, "stage");
    // Without a target, fill uses the minimum of the primary range.
    result.target = optional<int>(json, "target");
    result.isFirstRun = required<bool>(json, "isFirstRun");
    dose = result;
}

} // namespace brevora
