/*
 * Checks the cue text of an exercise from its parts up to the finished card. The renderer first
 * fills placeholders from a dose stage and target, then appends at most one extra sentence chosen
 * by tags, rules and context. The card tests run the same path through a catalogue loaded from a
 * fixture, adding seconds, the side switch and the first-run dose, and finally check that a card
 * survives JSON.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Catalogue/CueRenderer.hpp"
#include "Tests/Support/CatalogueTesting.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

DoseStage repsStage(int min, int max) {
    DoseStage s;
    s.reps = DoseRange(min, max);
    return s;
}

TagRule cueRule(const std::string& trigger, const std::string& tag, RuleAction action, const std::string& cue) {
    TagRule r;
    r.trigger = RuleTrigger(trigger);
    r.tag = SafetyTag(tag);
    r.action = action;
    r.cue = cue;
    return r;
}

Version tagged(std::vector<std::string> tags) {
    auto v = makeVersion("v", "m");
    v.cue = "Go.";
    for (auto& t : tags) v.safetyTags.push_back(SafetyTag(t));
    return v;
}

} // namespace

TEST(CueRendering, FillsPlaceholdersFromTheStageAndTarget) {
    const CatalogueRules rules;
    const LanguageRules english;
    const CueRenderer renderer(rules, english);
    EXPECT_EQ(renderer.fill("{reps} slow reps", repsStage(8, 12), 10), "10 slow reps");
    // Without a target the lower end of the range is used, 8 from 8 to 12.
    EXPECT_EQ(renderer.fill("{reps} slow reps", repsStage(8, 12), std::nullopt), "8 slow reps");

    DoseStage holdReps;
    holdReps.mode = DoseMode::holdReps;
    holdReps.holds = DoseRange(3, 5);
    holdReps.holdSeconds = DoseRange(20, 30);
    // In this mode the target counts holds. The seconds ignore it and take the lower end of their
    // own range, 20.
    EXPECT_EQ(renderer.fill("{holds} holds of {hold} s", holdReps, 4), "4 holds of 20 s");

    auto tempo = repsStage(5, 5);
    // A stage without a tempo has no value for these names, and a placeholder without a value
    // stays in the text as written.
    EXPECT_EQ(renderer.fill("{down} s down, {pause} s pause", tempo, 1), "{down} s down, {pause} s pause");
    tempo.tempo = Tempo{std::nullopt, DoseRange(3, 4), DoseRange(1), DoseRange(9)};
    // Tempo ranges also give their lower end, 3 from 3 to 4, and the target of 1 has no part in
    // it.
    EXPECT_EQ(renderer.fill("{down} s down, {pause} s pause", tempo, 1), "3 s down, 1 s pause");

    // Message syntax with plural forms: "#" stands for the number, so the minimum of 1 picks the
    // "one" form and the target of 3 the "other" form.
    const std::string plural = "{reps, plural, one {# rep} other {# reps}} now";
    EXPECT_EQ(renderer.fill(plural, repsStage(1, 3), std::nullopt), "1 rep now");
    EXPECT_EQ(renderer.fill(plural, repsStage(1, 3), 3), "3 reps now");

    // Text that is no message is filled by plain replacement, without grouping.
    EXPECT_EQ(renderer.fill("{reps} reps }", repsStage(5, 5), std::nullopt), "5 reps }");
    // The stray closing brace is what stops this from being a message. 1234 therefore has no
    // comma, unlike in the next check, and {up} has no value and stays.
    EXPECT_EQ(renderer.fill("{reps} of {reps} {up} }", repsStage(5, 5), 1234), "1234 of 1234 {up} }");
    EXPECT_EQ(renderer.fill("{reps} reps", repsStage(5, 5), 1234), "1,234 reps");
    // A target is written as given, even outside the stage's range of 5 to 5.
    EXPECT_EQ(renderer.fill("{reps} reps", repsStage(5, 5), -3), "-3 reps");
}

TEST(CueRendering, AppendsTheOneSentenceThePrecedenceChooses) {
    CatalogueRules rules;
    // The chair tag sits in the same list as "second" but ranks differently: it beats a matching
    // rule, while "second" loses to one.
    rules.global.tagCues = {{SafetyTag("second"), "Second tip."},
                            {CueRenderer::chairTag, "Chair tip."}};
    rules.tagRules = {cueRule("avoid.knees", "hidden", RuleAction::hide, "Never shown."),
                      cueRule("avoid.knees", "knee", RuleAction::cue, "Knee tip."),
                      cueRule("avoid.knees", "empty", RuleAction::cue, ""),
                      cueRule("avoid.neck", "knee", RuleAction::cue, "Neck tip."),
                      cueRule("officeToday", "floor", RuleAction::cue, "Office tip.")};
    const LanguageRules english;
    const CueRenderer renderer(rules, english);
    auto move = makeMove("m");
    move.techniqueCue = "Technique tip.";
    auto silent = makeMove("m");
    silent.techniqueCue = "";
    // The fields are the joints to be careful with, then a flag that brings in the officeToday
    // rules, then one that admits the move's technique cue.
    const CueContext knees{{Joint::knees}, false, false};
    const CueContext technique{{}, false, true};

    struct Case {
        std::vector<std::string> tags;
        CueContext context;
        const Move* move;
        std::optional<std::string> sentence;
    };
    // The order of a version's tags does not decide: the chair tip wins from second place, and
    // "knee" beats "second". With neck and knees both in the context, the knee rule wins, being
    // earlier in the rule list. An empty technique cue adds nothing and leaves the place to the
    // tag cue, and a version without tags gets no sentence even when joints and office are set.
    const std::vector<Case> cases{
        {{"second", "seated_on_chair_dynamic", "knee"}, knees, &move, "Chair tip."},
        {{"knee", "second"}, knees, &move, "Knee tip."},
        {{"knee", "second"}, CueContext{{Joint::neck, Joint::knees}, false, false}, &move, "Knee tip."},
        // A hide rule of the same trigger silences the cue rule; the next steps apply.
        {{"knee", "hidden"}, CueContext{{Joint::knees}, false, true}, &move, "Technique tip."},
        {{"knee", "hidden", "second"}, knees, &move, "Second tip."},
        {{"empty", "second"}, technique, &silent, "Second tip."},
        {{"floor"}, CueContext{{}, false, false}, &move, std::nullopt},
        {{"floor"}, CueContext{{}, true, false}, &move, "Office tip."},
        {{}, CueContext{{Joint::knees}, true, false}, &move, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto v = tagged(c.tags);
        EXPECT_EQ(renderer.appendedCue(v, *c.move, c.context), c.sentence) << ::testing::PrintToString(c.tags);
    }
    // Joined with exactly one space, and the sentence itself is not filled.
    rules.global.tagCues = {{SafetyTag("second"), "{reps} more."}};
    // The renderer made earlier picks up the cue list just replaced, so it reads the caller's
    // rules rather than a copy. The rules must therefore outlive it.
    auto v = tagged({"second"});
    v.cue = "{reps} reps.";
    v.dose.stages = {repsStage(6, 8)};
    EXPECT_EQ(renderer.cue(v, move, DoseTarget{0, 7, false}, {}), "7 reps. {reps} more.");
    // With nothing to append the cue ends without a trailing space.
    EXPECT_EQ(renderer.cue(tagged({}), move, DoseTarget{}, {}), "Go.");
}

TEST(ExerciseCards, BuildFromTheLibrary) {
    const auto catalogue = fixtureCatalogue("ladders.json");
    const auto& band = *catalogue.version(VersionID("reach-band"));

    const auto normal = catalogue.card(band, DoseTarget{}, {});
    EXPECT_EQ(normal.seconds, 45);
    // The full cue already contains the appended sentence; the card also carries that sentence on
    // its own.
    EXPECT_EQ(normal.cue, "Hold 20 s. Hold the desk.");
    EXPECT_EQ(normal.appendedCue, "Hold the desk.");
    EXPECT_EQ(normal.figure, "band-pull");
    // The switch comes halfway: 45 s / 2 = 22.5 s. The first-run card below lasts 30 s and
    // switches at 15.
    EXPECT_EQ(normal.switchCue, (ExerciseCard::SwitchCue{"Switch sides.", 22.5}));

    const auto first = *catalogue.firstRunCard({});
    EXPECT_EQ(first.version, VersionID("reach-band"));
    EXPECT_EQ(first.move, MoveID("reach"));
    EXPECT_EQ(first.seconds, 30);
    EXPECT_EQ(first.cue, "Hold 15 s. Hold the desk.");
    EXPECT_EQ(first.switchCue->at, 15.0);
    EXPECT_EQ(first.dose, DoseTarget::firstRun());
    EXPECT_FALSE(first.clamped);
    EXPECT_FALSE(first.offersFeedback);
    // Any first-run card uses the first-run dose, not only the first-run version's.
    const auto& squat = *catalogue.version(VersionID("squat-chair"));
    // The first-run dose gives 4 squats and no value for {down}, which stays as written. The
    // ordinary targets below use stage 0 and fill in 3.
    EXPECT_EQ(catalogue.card(squat, DoseTarget::firstRun(), {}).cue, "4 squats, {down} s down.");
    EXPECT_EQ(catalogue.card(squat, DoseTarget{0, 7, false}, {}).cue, "7 squats, 3 s down.");
    // No target, so the count falls to the stage's own 5; the technique flag adds the last
    // sentence.
    EXPECT_EQ(catalogue.card(squat, DoseTarget{0, std::nullopt, false}, {{}, false, true}).cue,
              "5 squats, 3 s down. Knees over toes.");

    const auto& wall = *catalogue.version(VersionID("reach-wall"));
    const auto wallFirst = catalogue.card(wall, DoseTarget::firstRun(), {});
    // The first-run dose does not fix one length for every card: this one lasts 45 s where the
    // band's lasts 30.
    EXPECT_EQ(wallFirst.seconds, 45);
    EXPECT_EQ(wallFirst.cue, "8 slow reaches.");
    EXPECT_EQ(wallFirst.appendedCue, std::nullopt);
    EXPECT_EQ(wallFirst.switchCue, std::nullopt);
    const auto seated = catalogue.card(*catalogue.version(VersionID("reach-seated")), DoseTarget{}, {});
    EXPECT_EQ(seated.title, "");
    EXPECT_EQ(seated.sides, Sides::alternating);
    // Alternating sides change within the exercise, so there is no single moment to announce.
    EXPECT_EQ(seated.switchCue, std::nullopt);

    auto document = fixtureJSON("ladders.json");
    document["rules"]["global"].erase("switchCue");
    // The same version had a switch cue above. Without the text in the global rules the card
    // leaves it out instead of failing.
    EXPECT_EQ(Catalogue::parse(document.dump()).card(band, DoseTarget{}, {}).switchCue, std::nullopt);
}

TEST(ExerciseCards, RoundTripThroughJSON) {
    const auto catalogue = fixtureCatalogue("ladders.json");
    auto card = catalogue.card(*catalogue.version(VersionID("reach-band")), DoseTarget{1, 12, false}, {});
    // This version yields none of the five optional fields, and unset ones are left out of the
    // JSON, not written as null.
    const nlohmann::json bare = catalogue.card(*catalogue.version(VersionID("reach-wall")), DoseTarget{}, {});
    for (const char* key : {"appendedCue", "switchCue", "area", "storedLevel", "check"})
        EXPECT_FALSE(bare.contains(key)) << key;
    EXPECT_EQ(bare.get<ExerciseCard>(), catalogue.card(*catalogue.version(VersionID("reach-wall")), DoseTarget{}, {}));

    // The band card already has an appended cue and a switch cue; with the fields set here all
    // five optional keys take part in the round trip.
    card.area = FocusArea::core;
    card.clamped = true;
    card.storedLevel = StoredLevel{2, 1, 9};
    card.offersFeedback = true;
    card.check = LevelCheck::answerOnly;
    const nlohmann::json written = card;
    EXPECT_EQ(written.at("check"), "answerOnly");
    EXPECT_EQ(written.at("storedLevel"), nlohmann::json::parse(R"({"rung":2,"stage":1,"target":9})"));
    EXPECT_EQ(written.get<ExerciseCard>(), card);

    for (const char* key : {"clamped", "offersFeedback", "dose", "seconds"}) {
        // A fresh copy each time, so that one missing key alone must cause the refusal. Even the
        // two flags have no default.
        auto broken = written;
        broken.erase(key);
        EXPECT_THROW(broken.get<ExerciseCard>(), DecodingError) << key;
    }
    auto nulls = written;
    // On reading, null counts as absent for the optional keys. An unknown word is different:
    // "later" is refused, not dropped.
    for (const char* key : {"appendedCue", "switchCue", "area", "storedLevel", "check"}) nulls[key] = nullptr;
    EXPECT_NO_THROW(nulls.get<ExerciseCard>());
    nulls["check"] = "later";
    EXPECT_THROW(nulls.get<ExerciseCard>(), DecodingError);

    // An unset target is left out when written but may be null when read. Keys come out in
    // alphabetical order, which the exact text relies on.
    EXPECT_EQ(nlohmann::json(DoseTarget::firstRun()).dump(), R"({"isFirstRun":true,"stage":0})");
    EXPECT_EQ(nlohmann::json::parse(R"({"stage":1,"target":null,"isFirstRun":false})").get<DoseTarget>(),
              (DoseTarget{1, std::nullopt, false}));
}
