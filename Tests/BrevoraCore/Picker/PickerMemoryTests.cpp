/*
 * Pins the JSON form of the picker's memory, the questions asked of it and the order of stored
 * levels. Reading follows two policies: some optional records are dropped when malformed and leave
 * the rest intact, while errors in other fields fail the whole value with DecodingError. Writing
 * leaves out empty optionals, except a family's check, which is written as null. The queries tie
 * remembered facts to a day, a kit or a move, so stale entries stop counting without being
 * deleted.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/StoredLevel.hpp"
#include "BrevoraCore/Picker/PickerState.hpp"
#include "BrevoraCore/Support/Error.hpp"

using namespace brevora;
using nlohmann::json;
using Check = FamilyState::Check;

namespace {
const LogicalDay day1(2026, 4, 1);

// The text must be valid JSON, since a syntax error would surface as the JSON library's own
// exception and not as DecodingError.
FamilyState decode(const char* text) { return json::parse(text).get<FamilyState>(); }
} // namespace

TEST(FamilyState, DecodesWithDefaultsAndLegacyKey) {
    EXPECT_EQ(decode(R"({"rung":2})"), FamilyState::fresh(2));
    // The check is read leniently: a missing key beside an appearance count, an unknown word, null
    // or a number all give no check instead of an error.
    EXPECT_EQ(decode(R"({"rung":2,"appearances":3})").check, std::nullopt);
    EXPECT_EQ(decode(R"({"rung":2,"appearances":3,"check":"rung"})").check, Check::rung);
    EXPECT_EQ(decode(R"({"rung":2,"check":"sideways"})").check, std::nullopt);
    EXPECT_EQ(decode(R"({"rung":2,"check":null})").check, std::nullopt);
    EXPECT_EQ(decode(R"({"rung":2,"check":5})").check, std::nullopt);
    // "creep" is the legacy key for sinceStep. It is read when sinceStep is missing and loses when
    // both are present.
    EXPECT_EQ(decode(R"({"rung":1,"creep":4})").sinceStep, 4);
    EXPECT_EQ(decode(R"({"rung":1,"creep":4,"sinceStep":1})").sinceStep, 1);
    // The held level has no day, so the whole held record is dropped, not filled in.
    EXPECT_EQ(decode(R"({"rung":1,"held":{"level":{"rung":1,"stage":0}}})").held, std::nullopt);
    EXPECT_EQ(decode(R"({"rung":1,"levelSince":"yesterday"})").levelSince, std::nullopt);
    // These are not forgiven: a missing rung, a wrong type for rung, stage or cautious, or an
    // unknown rating fails the whole family.
    for (const char* bad : {R"({"stage":1})", R"({"rung":"2"})", R"({"rung":1,"stage":"0"})",
                            R"({"rung":1,"cautious":1})", R"({"rung":1,"lastAnswers":["meh"]})"})
        EXPECT_THROW((void)decode(bad), DecodingError) << bad;
}

TEST(FamilyState, EncodesNullCheckAndRoundTrips) {
    FamilyState state = FamilyState::fresh(3);
    state.check = std::nullopt;
    const json written = state;
    EXPECT_TRUE(written.at("check").is_null());
    // Empty optionals leave no key behind, and the legacy "creep" is read but not written back.
    for (const char* absent : {"held", "levelSince", "position", "creep"}) EXPECT_FALSE(written.contains(absent));
    EXPECT_EQ(written.get<FamilyState>(), state);

    // Filling the optional fields makes a key lost in either direction show up as an inequality.
    state.position = 0.25;
    state.adjusted = true;
    state.lastAnswers = {Rating::tooHard, Rating::justRight};
    state.held = FamilyState::Held{FamilyLevel{4, 1, 0.5}, day1};
    state.levelSince = day1.previous();
    state.check = Check::answerOnly;
    EXPECT_EQ(json(state).get<FamilyState>(), state);
    EXPECT_EQ(json(state).at("rung"), state.rung);
}

TEST(PickerState, FreshMemoryStoredForm) {
    const PickerState fresh;
    // This is the exact stored form: the day and kit of the blocks and the empty optional records
    // are left out.
    EXPECT_EQ(json(fresh), json::parse(R"({"families":{},"blocks":{"blocks":[]},"hurtLog":[],
        "feedback":{"unansweredStreak":0,"rowsToday":0},"firstHurtShown":false})"));
    EXPECT_EQ(json::object().get<PickerState>(), fresh);
    auto nulls = json::parse(R"({"families":null,"blocks":null,"gentleOnlyDay":null,"hurtLog":null,"feedback":null,
        "firstHurtShown":null,"areaWindow":null,"unreplaced":null,"swappedIn":null,"countsRestartedAfter":null})");
    // An explicit null means the same as a missing key, also for fields such as the families or
    // the flag that are otherwise strict about their type.
    EXPECT_EQ(nulls.get<PickerState>(), fresh);
}

TEST(PickerState, RoundTripsAndKeyPolicies) {
    PickerState state;
    state.families[MoveID("squat")] = FamilyState::fresh(2);
    state.blocks = {day1, Kit{true, Kit::Dumbbells::one, true},
                    {TodayBlock::word(TodayBlock::Kind::desk), TodayBlock::ofMove(MoveID("plank"))}};
    state.gentleOnlyDay = day1;
    // One entry has a joint and one has none, so both forms of the optional field make the round
    // trip.
    state.hurtLog = {{Date{5}, VersionID("v"), MoveID("m"), Joint::wrists}, {Date{6}, VersionID("w"), MoveID("n"), std::nullopt}};
    state.feedback = {2, day1, 1};
    state.firstHurtShown = true;
    state.areaWindow = PickerState::AreaWindow{{FocusArea::neck, FocusArea::core}, Date{40}};
    state.unreplaced = PickerState::UnreplacedReason{MoveID("m"), {SwapReason::tooHard, SwapReason::itHurts}, day1};
    state.swappedIn = PickerState::SwappedIn{MoveID("n"), day1};
    state.countsRestartedAfter = day1.adding(-9);
    const json written = state;
    EXPECT_EQ(written.get<PickerState>(), state);

    // Malformed optional records only drop themselves.
    for (const auto& [key, value] : {std::pair{"unreplaced", json::parse(R"({"move":"m","reasons":["bored"],"day":"2026-04-01"})")},
                                     std::pair{"swappedIn", json::parse(R"({"move":"m"})")},
                                     std::pair{"countsRestartedAfter", json("soon")}}) {
        // Each round starts from the valid document and spoils a single key, so the outcome
        // belongs to that key alone.
        auto changed = written;
        changed[key] = value;
        const auto read = changed.get<PickerState>();
        // Writing the value again shows that the record is gone, not kept half-read.
        EXPECT_FALSE(json(read).contains(key)) << key;
        EXPECT_EQ(read.families, state.families);
        EXPECT_EQ(read.hurtLog, state.hurtLog);
    }
    // The rest fail the whole value.
    for (const auto& [key, value] :
         {std::pair{"hurtLog", json::parse(R"([{"date":1,"version":"v"}])")}, std::pair{"blocks", json::parse(R"({"blocks":["chair"]})")},
          std::pair{"gentleOnlyDay", json("2026-4")}, std::pair{"feedback", json::parse(R"({"rowsToday":"1"})")},
          std::pair{"firstHurtShown", json(1)}, std::pair{"areaWindow", json::parse(R"({"since":1})")},
          std::pair{"families", json::parse(R"({"m":{"stage":1}})")}}) {
        auto changed = written;
        changed[key] = value;
        EXPECT_THROW((void)changed.get<PickerState>(), DecodingError) << key;
    }
}

TEST(PickerState, Queries) {
    Move move;
    move.id = MoveID("squat");
    PickerState state;
    // Without a stored family the answer is a fresh one on the start rung passed in.
    EXPECT_EQ(state.family(move, 2), FamilyState::fresh(2));
    FamilyState stored = FamilyState::fresh(3);
    stored.stage = 2;
    stored.position = 0.5;
    stored.lastAnswers = {Rating::tooEasy};
    stored.appearances = 4;
    stored.check = Check::stage;
    state.families[move.id] = stored;
    // A family that was not adjusted follows the start rung: from rung 3, stage 2 it moves to rung
    // 1, stage 0 with no position, but keeps its answers, appearances and check.
    auto followed = stored;
    followed.rung = 1;
    followed.stage = 0;
    followed.position = std::nullopt;
    EXPECT_EQ(state.family(move, 1), followed);
    // Once adjusted, the family's own level wins over the start rung and comes back unchanged.
    state.families[move.id].adjusted = true;
    EXPECT_EQ(state.family(move, 1), state.families[move.id]);

    const Kit kit{true, Kit::Dumbbells::pair, true};
    state.blocks = {day1, kit, {TodayBlock::word(TodayBlock::Kind::wall)}};
    EXPECT_EQ(state.blocks.active(day1, kit).size(), 1u);
    EXPECT_TRUE(state.blocks.active(day1.next(), kit).empty());
    // Each of these kits differs from the stored one in a single field, so the whole kit has to
    // match.
    for (const Kit other : {Kit{false, Kit::Dumbbells::pair, true}, Kit{true, Kit::Dumbbells::one, true},
                            Kit{true, Kit::Dumbbells::pair, false}})
        EXPECT_TRUE(state.blocks.active(day1, other).empty());
    state.blocks.kit = std::nullopt;
    EXPECT_TRUE(state.blocks.active(day1, kit).empty());

    // Three rows are counted but no day is stored, so they belong to no day and give 0.
    PickerState::FeedbackState feedback{0, std::nullopt, 3};
    EXPECT_EQ(feedback.rows(day1), 0);
    feedback.rowsDay = day1;
    EXPECT_EQ(feedback.rows(day1), 3);
    EXPECT_EQ(feedback.rows(day1.next()), 0);

    state.unreplaced = PickerState::UnreplacedReason{move.id, {SwapReason::tooHard}, day1};
    // Reasons are spent for one move on one day; changing either gives an empty set.
    EXPECT_EQ(state.spentReasons(move.id, day1), std::set{SwapReason::tooHard});
    EXPECT_TRUE(state.spentReasons(move.id, day1.next()).empty());
    EXPECT_TRUE(state.spentReasons(MoveID("plank"), day1).empty());
    EXPECT_TRUE(state.isGentleOnly(day1) == false);
    state.gentleOnlyDay = day1;
    EXPECT_TRUE(state.isGentleOnly(day1));

    const Date now{1'000'000};
    // The wrist entry is exactly two days old at now, and the newer entries, for knees and for no
    // joint, must not block palms.
    state.hurtLog = {{now - 2 * 86400.0, VersionID("v"), MoveID("m"), Joint::wrists},
                     {now - 10.0, VersionID("v"), MoveID("m"), Joint::knees},
                     {now - 10.0, VersionID("v"), MoveID("m"), std::nullopt}};
    // The end of the block is exclusive: at exactly two days it is over, one second earlier it
    // still holds.
    EXPECT_FALSE(state.palmsBlocked(now, 2));
    EXPECT_TRUE(state.palmsBlocked(now - 1.0, 2));
    // An entry dated after now still counts as recent, so setting the clock back does not lift the
    // block.
    state.hurtLog = {{now + 86400.0 * 30, VersionID("v"), MoveID("m"), Joint::wrists}};
    EXPECT_TRUE(state.palmsBlocked(now, 2));
}

TEST(StoredLevel, OrdersAnAbsentTargetLowest) {
    // Rung is compared first, then stage, then target. An absent target sorts below even -3, yet
    // stage 1 without a target is above stage 0 with 5.
    const StoredLevel chain[] = {{1, 0, std::nullopt}, {1, 0, -3}, {1, 0, 5}, {1, 1, std::nullopt}, {2, 0, std::nullopt}};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        EXPECT_LT(chain[i], chain[i + 1]) << i;
        // Checking the reverse as well catches an order that calls both sides smaller.
        EXPECT_FALSE(chain[i + 1] < chain[i]) << i;
    }
    EXPECT_FALSE((StoredLevel{1, 0, std::nullopt} < StoredLevel{1, 0, std::nullopt}));
    EXPECT_LE((StoredLevel{1, 0, std::nullopt}), (StoredLevel{1, 0, std::nullopt}));
}
