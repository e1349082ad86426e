/*
 * Checks the JSON export of a history together with optional onboarding measures. Small fixed
 * histories are built in UTC, encoded, and compared with a golden file or with literal JSON, then
 * decoded again. Further tests cover the tallies of answers per level check, the refusal of
 * numbers JSON can't hold, the keys and formats that decoding insists on, and the day used in the
 * file name.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "BrevoraCore/History/BetaExport.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using brevora::testing::fixturePath;
using Tally = BetaExport::Progression::Tally;

namespace {
// A fixed zone, so the logical days don't depend on the machine the tests run on.
const Calendar utc("UTC", "en_US");

// The ordinal counts days from 1970, so days times 86400 plus the time of day is a Unix time in
// UTC.
Date at(int year, int month, int day, int hour, int minute = 0, int second = 0) {
    return Date::fromUnix(static_cast<double>(LogicalDay::ordinal(year, month, day) * 86400 + hour * 3600 +
                                              minute * 60 + second));
}

// A slot is what marks an exercise as presented by the engine; passing nullopt gives one that
// wasn't. The logical day is worked out from presentedAt.
ExerciseRecord record(Date presentedAt, std::optional<int> slot, RowResult row, std::optional<LevelCheck> check) {
    ExerciseRecord r(presentedAt, LogicalDay(presentedAt, utc));
    r.slot = slot;
    r.presentedByEngine = slot.has_value();
    r.version = VersionID("wall-push-up");
    r.move = MoveID("push-up");
    r.catalogVersion = 4;
    r.row = row;
    r.rowCheck = check;
    r.dose = DoseTarget{1, 10, false};
    r.seconds = 45;
    return r;
}

// A first-run exercise without a slot, then two of the engine's: one swapped twice and answered, one released.
History smallHistory() {
    auto firstRun = record(at(2026, 5, 1, 9, 12, 30), std::nullopt, RowResult::notOffered(), std::nullopt);
    firstRun.dose = DoseTarget::firstRun();
    // Gives the history a "stage" check, which the decoding test later needs in order to damage
    // its tally.
    auto swapped = record(at(2026, 5, 1, 11, 0), 0, RowResult::answered(Rating::tooHard), LevelCheck::stage);
    swapped.swaps = {{VersionID("floor-push-up"), MoveID("push-up"), SwapReason::cantDoItHere},
                     {VersionID("band-row"), MoveID("row"), SwapReason::cantDoItHere}};
    swapped.area = FocusArea::legs;
    const auto released = record(at(2026, 5, 2, 14, 30), 1, RowResult::released(), LevelCheck::first);
    DayRecord day(LogicalDay(2026, 5, 1), true, 3);
    day.prompts = 7;
    day.offered = true;
    day.presentations = 2;
    return History({firstRun, swapped, released}, {day});
}

// Fills in the optional measures too, with whole and fractional seconds mixed, so that the golden
// file shows how both are written.
BetaExport::Onboarding everyMeasure() {
    BetaExport::Onboarding o;
    o.secondsFromShown = {{"agentsWritten", 12.5},  {"tryOneShown", 13},    {"firstEvent", 40.25},
                          {"notNow", 60},           {"firstExercise", 95}, {"nearYourDeskAnswered", 130},
                          {"finished", 151.75}};
    o.firstExerciseEnding = "done";
    o.nothingYetShown = 1;
    o.seeTheChangeOpened = 2;
    o.secondsFromFinishedToFirstRealExercise = 5248.25;
    o.realExerciseWithin24Hours = true;
    o.firstExerciseSource = "withoutAPrompt";
    o.notNowPressed = 1;
    o.secondsOnTryOneBeforeNotNow = 47;
    o.nearYourDesk = BetaExport::Onboarding::KitAnswers(Kit{true, Kit::Dumbbells::pair, false});
    return o;
}

// A file that can't be opened gives an empty string rather than an exception, so a missing golden
// file shows up as a failed comparison.
std::string readText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
} // namespace

TEST(BetaExport, MatchesTheGoldenFileAndReadsBack) {
    // The extra 0.75 seconds are there to be lost: the export time is written in whole seconds.
    const BetaExport exported(smallHistory(), "1.4/beta", at(2026, 5, 2, 15, 0, 0) + 0.75, everyMeasure());
    const auto text = exported.encoded();
    EXPECT_EQ(text, readText(fixturePath("History/beta-export.json")));

    // What is read back equals the original except for the fraction of exportedAt, so that is the
    // one field reset before comparing.
    auto wholeSeconds = exported;
    wholeSeconds.exportedAt = at(2026, 5, 2, 15, 0, 0);
    EXPECT_EQ(BetaExport::decoded(text), wholeSeconds);
}

TEST(BetaExport, WithoutAnEngineOrOnboarding) {
    const BetaExport exported(History{}, "0", at(2026, 5, 1, 9, 30), std::nullopt);
    // Both sides are parsed, so key order and spacing don't matter here. Without onboarding its
    // key is absent, not null.
    EXPECT_EQ(nlohmann::json::parse(exported.encoded()), nlohmann::json::parse(R"({
        "appVersion": "0", "days": [], "exercises": [], "exportedAt": "2026-05-01T09:30:00Z", "format": 2,
        "progression": {"checks": {}}})"));

    // Measures that were never set are left out, while counters are written even at zero.
    // notNowPressed is set to 0 here and must appear, since a zero says something other than a
    // missing key.
    BetaExport::Onboarding shownOnly;
    shownOnly.firstExerciseSource = "none";
    shownOnly.notNowPressed = 0;
    const BetaExport withLog(History{}, "0", at(2026, 5, 1, 9, 30), shownOnly);
    EXPECT_EQ(nlohmann::json::parse(withLog.encoded())["onboarding"], nlohmann::json::parse(R"({
        "secondsFromShown": {}, "nothingYetShown": 0, "seeTheChangeOpened": 0, "firstExerciseSource": "none",
        "notNowPressed": 0})"));
}

TEST(BetaExport, TalliesEachCheck) {
    const auto row = [](RowResult result, std::optional<LevelCheck> check) {
        return record(at(2026, 5, 1, 11), 0, result, check);
    };
    // Neither row makes an entry: the first has a check but its question was not offered, the
    // second has an answer but no check.
    EXPECT_TRUE(BetaExport::Progression(History({row(RowResult::notOffered(), LevelCheck::stage),
                                                  row(RowResult::answered(Rating::tooEasy), std::nullopt)},
                                                 {}))
                    .checks.empty());

    // The tally goes by the row's result, so this one counts as unrated although its exercise was
    // completed.
    auto completedAnyway = row(RowResult::released(), LevelCheck::first);
    completedAnyway.outcome = Outcome::completed;
    const History history({row(RowResult::answered(Rating::tooHard), LevelCheck::stage),
                           row(RowResult::answered(Rating::tooEasy), LevelCheck::stage),
                           row(RowResult::answered(Rating::justRight), LevelCheck::stage), completedAnyway,
                           row(RowResult::noAnswer(), LevelCheck::first),
                           row(RowResult::timedOutWithAssistiveTech(), LevelCheck::rung),
                           row(RowResult::notOffered(), LevelCheck::rung)},
                          {});
    // The first number counts the questions offered, the middle three the ratings, and the last
    // those that got no rating, so the first is the sum of the rest: 3 = 1 + 1 + 1 + 0 for
    // "stage". The timed-out row counts for "rung", the one not offered doesn't.
    EXPECT_EQ(BetaExport::Progression(history).checks, (std::map<std::string, Tally>{
                                                           {"stage", {3, 1, 1, 1, 0}},
                                                           {"first", {2, 0, 0, 0, 2}},
                                                           {"rung", {1, 0, 0, 0, 1}},
                                                       }));
}

TEST(BetaExport, RefusesNumbersThatAreNotFinite) {
    auto onboarding = everyMeasure();
    // NaN and infinity have no form in JSON, so encoding must throw, be it for a measure or for
    // the export time.
    onboarding.secondsFromShown["finished"] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW((void)BetaExport(History{}, "1", at(2026, 5, 1, 9), onboarding).encoded(), Error);
    EXPECT_THROW((void)BetaExport(History{}, "1", Date{std::numeric_limits<double>::infinity()}, std::nullopt)
                     .encoded(),
                 Error);
}

TEST(BetaExport, DecodingNeedsTheRequiredKeys) {
    // Built with a full history and onboarding, so that the keys damaged below are there to begin
    // with.
    const auto good = nlohmann::json::parse(
        BetaExport(smallHistory(), "1", at(2026, 5, 1, 9), everyMeasure()).encoded());
    // Every row breaks one thing in its own copy of the good export, so a throw can be traced to
    // that change.
    const struct {
        const char* name;
        std::function<void(nlohmann::json&)> damage;
    } rows[] = {
        {"no format", [](nlohmann::json& j) { j.erase("format"); }},
        {"no days", [](nlohmann::json& j) { j.erase("days"); }},
        {"a numeric export time", [](nlohmann::json& j) { j["exportedAt"] = 800000000; }},
        {"an export time with an offset", [](nlohmann::json& j) { j["exportedAt"] = "2026-05-01T09:00:00+02:00"; }},
        {"a day that does not exist", [](nlohmann::json& j) { j["exportedAt"] = "2026-02-30T09:00:00Z"; }},
        {"a record timed in seconds", [](nlohmann::json& j) { j["exercises"][0]["presentedAt"] = 800000000.0; }},
        {"onboarding without its counters", [](nlohmann::json& j) { j["onboarding"].erase("nothingYetShown"); }},
        {"a tally without a count", [](nlohmann::json& j) { j["progression"]["checks"]["stage"].erase("shown"); }},
    };
    // Shows that the undamaged export decodes; without this the throws below would prove nothing.
    EXPECT_NO_THROW((void)BetaExport::decoded(good.dump()));
    for (const auto& row : rows) {
        auto damaged = good;
        row.damage(damaged);
        EXPECT_THROW((void)BetaExport::decoded(damaged.dump()), DecodingError) << row.name;
    }
    // Broken JSON syntax must surface as DecodingError too, not as the JSON library's own
    // exception.
    EXPECT_THROW((void)BetaExport::decoded("{"), DecodingError);
}

TEST(BetaExport, NamedForTheLogicalDay) {
    EXPECT_EQ(BetaExport::fileName(LogicalDay(2026, 5, 1)), "brevora-beta-2026-05-01.json");
    // The small hours belong to the day before: 01:30 on 2 May is still named for 1 May, while
    // 04:00 is already 2 May.
    EXPECT_EQ(BetaExport::fileName(LogicalDay(at(2026, 5, 2, 1, 30), utc)), "brevora-beta-2026-05-01.json");
    EXPECT_EQ(BetaExport::fileName(LogicalDay(at(2026, 5, 2, 4, 0), utc)), "brevora-beta-2026-05-02.json");
}
