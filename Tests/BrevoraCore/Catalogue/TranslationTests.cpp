/*
 * Checks how a translation file is read, laid over an English catalogue and loaded from a
 * resources folder. Each translated text carries the English source it was made from, and
 * localized() compares that source with the current text to sort it into translated, missing,
 * stale or invalid. It returns a new catalogue beside the report, and a text that wasn't
 * translated stays English in it. The loading test at the end covers the same steps from disk,
 * where a failure costs a log line and leaves English in use.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Catalogue/CatalogueLoading.hpp"
#include "BrevoraCore/Catalogue/CatalogueTranslation.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "Tests/Support/CatalogueTesting.hpp"
#include "Tests/Support/LogLines.hpp"

using namespace brevora;
using namespace brevora::testing;
using nlohmann::json;
using Strings = std::vector<std::string>;

namespace {

CatalogueTranslation translation(const std::string& text) { return CatalogueTranslation::parse(text); }

CatalogueTranslation::Entry entry(std::string source, std::string message) {
    return {std::move(source), std::move(message)};
}

} // namespace

TEST(CatalogueTranslations, AFileWithOnlyALocaleListsEveryShownTextAsMissing) {
    const auto english = fixtureCatalogue("ladders.json");
    const auto [translated, report] = english.localized(translation(R"({"locale": "pt-BR"})"));
    // The order is part of the expectation: version cues in catalogue order, then families, tag
    // cues, the switch cue and the stop message. These eight are the fixture's texts that need a
    // translation, and the counts in the later tests add up to the same eight.
    EXPECT_EQ(report.missing, (Strings{"variants.reach-wall.cue", "variants.reach-seated.cue",
                                       "variants.reach-band.cue", "variants.squat-chair.cue",
                                       "families.squat.techniqueCue", "tagCues.wobbly.cue", "switchCue",
                                       "stopMessage"}));
    EXPECT_EQ(report.translated, 0);
    EXPECT_FALSE(report.isClean());
    // No text was translated, so the versions equal the English ones, yet the language still
    // follows the file: "pt-BR" gives the rules for "pt". The source catalogue keeps its own
    // language.
    EXPECT_EQ(translated.versions(), english.versions());
    EXPECT_EQ(translated.language(), LanguageRules("pt"));
    EXPECT_EQ(english.language(), LanguageRules("en"));
}

// Each row puts one English cue and at most one entry through localized(). The rows are built so
// that an earlier outcome has to win over a later one that would also fit.
TEST(CatalogueTranslations, DecidesEachTextInTheOrderMissingStaleInvalidTranslated) {
    struct Case {
        std::string english;
        std::optional<CatalogueTranslation::Entry> entry;
        std::string outcome;  // "translated", "missing", "stale", "invalid" or "" when skipped
    };
    // A select on side followed by a plain reps, for the rows about keeping the kind of an
    // argument.
    const std::string select = "{side, select, left {Left} other {Right}} {reps}";
    // An empty English text is skipped even when an entry exists. The stale row also has a broken
    // message, "}", which shows that the source is compared first. The two spellings of "Café",
    // one composed and one with a combining accent, count as the same source. A message is invalid
    // when it is empty, drops or adds an argument, or can't be parsed, and also when the English
    // text itself can't be. A select must remain a select, while a plain {reps} may become a
    // plural or a select.
    const std::vector<Case> cases{
        {"{reps} reaches.", entry("{reps} reaches.", "{reps} estiramientos."), "translated"},
        {"{reps} reaches.", std::nullopt, "missing"},
        {"", entry("", "nada"), ""},
        {"{reps} reaches.", entry("{reps} reach.", "}"), "stale"},
        {"Caf\u00e9 break.", entry("Cafe\u0301 break.", "Pausa caf\u00e9."), "translated"},
        {"{reps} reaches.", entry("{reps} reaches.", ""), "invalid"},
        {"{reps} reaches.", entry("{reps} reaches.", "estiramientos"), "invalid"},
        {"{reps} reaches.", entry("{reps} reaches.", "{reps} {pace}"), "invalid"},
        {"{reps} reaches.", entry("{reps} reaches.", "{reps"), "invalid"},
        {"{reps} reaches. }", entry("{reps} reaches. }", "{reps}"), "invalid"},
        {select, entry(select, "{side} {reps}"), "invalid"},
        {select, entry(select, "{side, plural, other {x}} {reps}"), "invalid"},
        {"{reps} reaches.", entry("{reps} reaches.", "{reps, plural, one {# vez} other {# veces}}"), "translated"},
        {"{reps} reaches.", entry("{reps} reaches.", "{reps, select, other {x}}"), "translated"},
    };
    for (const auto& c : cases) {
        auto version = makeVersion("v", "m");
        version.cue = c.english;
        const auto english = makeCatalogue({makeMove("m")}, {version});
        CatalogueTranslation t;
        t.locale = "es";
        // Without an entry the map stays empty, so the missing row has no "v" in it at all.
        if (c.entry) t.variants["v"].cue = c.entry;
        const auto [translated, report] = english.localized(t);
        const std::string key = "variants.v.cue";
        // The list must hold exactly this key, so a text reported twice or under another key gives
        // no outcome and fails the row.
        const auto listed = [&](const Strings& list) { return list == Strings{key}; };
        std::string outcome = report.translated == 1 ? "translated"
                              : listed(report.missing) ? "missing"
                              : listed(report.stale)   ? "stale"
                              : listed(report.invalid) ? "invalid"
                                                       : "";
        EXPECT_EQ(outcome, c.outcome) << c.english << " / " << (c.entry ? c.entry->message : "none");
        // Whatever the reason for refusing a message, the English cue must come through unchanged.
        EXPECT_EQ(translated.versions()[0].cue, outcome == "translated" ? c.entry->message : c.english);
    }
}

// Follows translated texts through the ways of reading a catalogue: by version id, by move, in the
// global rules and on a finished card.
TEST(CatalogueTranslations, TranslatedCatalogueAnswersWithTranslatedTexts) {
    const auto english = fixtureCatalogue("ladders.json");
    // Besides the five usable entries this holds ones that must be passed over: a short name for a
    // version that has none, one for an empty short name, and a version the catalogue doesn't
    // know. A null list reads like an absent one.
    const auto t = translation(R"({
      "locale": "es",
      "variants": {
        "reach-wall": {"cue": {"source": "{reps} slow reaches.", "message": "{reps} estiramientos lentos."},
                       "shortName": {"source": "x", "message": "y"}},
        "reach-seated": {"shortName": {"source": "", "message": "Sentado"}},
        "unknown": {"cue": {"source": "a", "message": "b"}}
      },
      "families": {"squat": {"techniqueCue": {"source": "Knees over toes.", "message": "Rodillas sobre los pies."}}},
      "tagCues": {"wobbly": {"cue": {"source": "Hold the desk.", "message": "Sujeta la mesa."}}},
      "tagRules": null,
      "switchCue": {"source": "Switch sides.", "message": "Cambia de lado."},
      "stopMessage": {"source": "Stop if it hurts.", "message": "Para si duele."}
    })");
    const auto [translated, report] = english.localized(t);
    // One version cue, the technique cue, the tag cue, the switch cue and the stop message make
    // five; with the three missing cues that is the eight of the first test.
    EXPECT_EQ(report.translated, 5);
    EXPECT_EQ(report.missing, (Strings{"variants.reach-seated.cue", "variants.reach-band.cue",
                                       "variants.squat-chair.cue"}));
    // The short name's source "x" matches nothing in English, but with no English text to compare
    // it is skipped, not stale.
    EXPECT_TRUE(report.stale.empty());
    EXPECT_EQ(translated.version(VersionID("reach-wall"))->cue, "{reps} estiramientos lentos.");
    EXPECT_EQ(translated.version(VersionID("reach-wall"))->shortName, std::nullopt);
    EXPECT_EQ(translated.version(VersionID("reach-seated"))->shortName, "");
    // The lookup by move must give the translated version too, not an English copy kept beside it.
    EXPECT_EQ(translated.versions(MoveID("reach"))[1].cue, "{reps} estiramientos lentos.");
    EXPECT_EQ(translated.rules().global.stopMessage, "Para si duele.");
    // The card takes its appended cue and switch cue from the translated rules, so neither needs
    // translating when a card is built.
    const auto card = translated.card(*translated.version(VersionID("reach-band")), DoseTarget{}, {});
    EXPECT_EQ(card.appendedCue, "Sujeta la mesa.");
    EXPECT_EQ(card.switchCue->text, "Cambia de lado.");
    EXPECT_EQ(translated.language(), LanguageRules("es"));

    // An unknown language keeps English number rules while its texts still apply.
    auto unknown = t;
    unknown.locale = "xx";
    EXPECT_EQ(english.localized(unknown).first.language(), LanguageRules("en"));
    EXPECT_EQ(english.localized(unknown).second.translated, 5);
}

// The key is made of trigger and tag only, so two rules that differ just in their cue look up the
// same entry. Its source can match at most one of two different cues.
TEST(CatalogueTranslations, RulesSharingTriggerAndTagShareOneEntry) {
    CatalogueRules rules;
    TagRule first;
    first.trigger = RuleTrigger::carefulWith(Joint::knees);
    first.tag = SafetyTag("deep");
    first.cue = "Go shallow.";
    auto second = first;
    second.cue = "Go slow.";
    rules.tagRules = {first, second};
    EXPECT_EQ(CatalogueTranslation::key(first), "avoid.knees deep");
    const auto english = makeCatalogue({}, {}, rules);
    CatalogueTranslation t;
    t.tagRules["avoid.knees deep"].cue = entry("Go slow.", "Despacio.");
    const auto [translated, report] = english.localized(t);
    // The entry was made from "Go slow.", so the first rule, "Go shallow.", finds a different
    // source and is reported stale under the shared key. The second rule matches and is
    // translated.
    EXPECT_EQ(report.stale, Strings{"tagRules.avoid.knees deep.cue"});
    EXPECT_EQ(report.translated, 1);
    EXPECT_EQ(translated.rules().tagRules[1].cue, "Despacio.");
    EXPECT_EQ(translated.rules().tagRules[0].cue, "Go shallow.");
}

TEST(CatalogueTranslations, FilesOfTheWrongFormAreUnreadable) {
    // In turn: no locale, a locale that isn't text, no JSON at all, an entry without its message,
    // text in place of an object, a number as source, and a list in place of an object. One bad
    // part makes the whole file unreadable.
    for (const char* text : {R"({"variants": {}})", R"({"locale": 3})", "not json",
                             R"({"locale": "es", "switchCue": {"source": "a"}})",
                             R"({"locale": "es", "variants": {"v": "text"}})",
                             R"({"locale": "es", "tagCues": {"t": {"cue": {"source": 1, "message": "m"}}}})",
                             R"({"locale": "es", "families": []})"})
        EXPECT_THROW(CatalogueTranslation::parse(text), DecodingError) << text;
    // Null and absent mean the same, and unknown keys are ignored at the top level and inside an
    // entry.
    const auto read = translation(R"({"locale": "es", "variants": null, "switchCue": null, "extra": 1,
                                      "families": {"m": {"techniqueCue": {"source": "a", "message": "b", "x": 0}}}})");
    EXPECT_TRUE(read.variants.empty());
    EXPECT_EQ(read.families.at("m").techniqueCue, entry("a", "b"));
    // Writing is not a mirror of the input: an empty map is written as {}, while a text that isn't
    // set is left out. Reading the result back must still give an equal value.
    const json written = read;
    EXPECT_EQ(written.at("variants"), json::object());
    EXPECT_FALSE(written.contains("switchCue"));
    EXPECT_EQ(written.get<CatalogueTranslation>(), read);
}

// The steps share one folder, and the log is counted from step to step, so their order matters.
TEST(CatalogueLoading, LogsOneLinePerFailureAndFallsBackToEnglish) {
    TemporaryDirectory resources;
    {
        LogLines log;
        // The folder exists but holds no library, which is a failure worth one line. Having no
        // folder at all, below, also gives no catalogue but adds nothing to the log.
        EXPECT_EQ(loadCatalogue(resources.path(), "en"), std::nullopt);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.lines()[0].starts_with("Catalogue unreadable: ")) << log.lines()[0];
        EXPECT_EQ(loadCatalogue(std::nullopt, "en"), std::nullopt);
        EXPECT_EQ(log.lines().size(), 1u);
    }
    writeFile(resources / "exercise-library.json", readFile(fixturePath("Catalogue/ladders.json")));
    const auto english = fixtureCatalogue("ladders.json");
    // Broken on purpose: asking for "en" must not read a translation file, so the log stays empty
    // below.
    writeFile(resources / "exercise-library.en.json", "broken");
    writeFile(resources / "exercise-library.de.json", R"({"locale": "de", "variants": []})");
    writeFile(resources / "exercise-library.es.json", R"({"locale": "es",
        "stopMessage": {"source": "Stop if it hurts.", "message": "Para si duele."}})");
    LogLines log;
    EXPECT_EQ(loadCatalogue(resources.path(), "en")->versions(), english.versions());
    EXPECT_TRUE(log.lines().empty());

    // A translation that can't be read doesn't cost the user the catalogue. The log line names the
    // language and then the part at fault, here "variants".
    const auto german = loadCatalogue(resources.path(), "de");
    EXPECT_EQ(german->language(), LanguageRules("en"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("Library translation unreadable (de): variants:")) << log.lines()[0];

    const auto spanish = loadCatalogue(resources.path(), "es");
    EXPECT_EQ(spanish->rules().global.stopMessage, "Para si duele.");
    ASSERT_EQ(log.lines().size(), 2u);
    // Only the stop message is translated, which leaves seven of the eight texts missing. A partly
    // translated library is used all the same.
    EXPECT_EQ(log.lines()[1], "Library in es: 1 translated, 7 missing, 0 stale, 0 invalid");
    // No French file was written, and that is logged in the same way as a file that can't be read.
    EXPECT_EQ(localizedCatalogue(english, resources.path(), "fr").language(), LanguageRules("en"));
    EXPECT_TRUE(log.lines()[2].starts_with("Library translation unreadable (fr): ")) << log.lines()[2];
}
