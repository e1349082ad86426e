// Arbitrary bytes as a translation file, applied to a small library: reading either fails with one of our errors
// or gives a translation that applies without failing.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Catalogue/CatalogueTranslation.hpp"

namespace {

// A small library whose parts refer to each other: the version names its move, and its safety tag
// has a global cue as well as a rule with a cue of its own.
brevora::Catalogue library() {
    using namespace brevora;
    Move move;
    move.id = MoveID("reach");
    move.progressLabel = "Reach";
    move.techniqueCue = "Slowly.";
    Version version;
    version.id = VersionID("reach-wall");
    version.move = move.id;
    version.shortName = "Wall";
    // Has a plural with two branches and a plain placeholder, so that message syntax is involved
    // and not only plain words.
    version.cue = "{reps, plural, one {# reach} other {# reaches}} at {pace}.";
    version.sides = Sides::eachSide;
    version.dose.stages = {DoseStage{}};
    version.dose.stages[0].reps = DoseRange(3, 5);
    version.safetyTags = {SafetyTag("wobbly")};
    CatalogueRules rules;
    rules.global.tagCues = {{SafetyTag("wobbly"), "Hold on."}};
    rules.global.switchCue = "Switch.";
    rules.global.stopMessage = "Stop.";
    TagRule rule;
    // Names the joint that the card below is asked for with.
    rule.trigger = RuleTrigger("avoid.knees");
    rule.tag = SafetyTag("wobbly");
    rule.cue = "Careful, {who}.";
    rules.tagRules = {rule};
    return Catalogue(1, 1, {move}, {version}, rules, {}, {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once and reused for each input. It stands outside the try block, so an error in the
    // library itself is not mistaken for a refused translation.
    static const auto english = library();
    try {
        const auto translation =
            brevora::CatalogueTranslation::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        // The translated catalogue is also asked for a card, so it is used and not merely built.
        const auto [translated, report] = english.localized(translation);
        (void)translated.card(translated.versions().front(), brevora::DoseTarget{}, {{brevora::Joint::knees}});
        (void)report.isClean();
    } catch (const brevora::Error&) {
    }
    // Refused and accepted inputs both end here; an exception of another type escapes and the
    // fuzzer reports it as a crash.
    return 0;
}
