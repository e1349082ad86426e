/*
 * Checks how a PickerCall turns one moment, the user's settings, the history and the picker's
 * memory into rule sets, day flags, rung choices and rendered doses. The helpers build a call from
 * defaults, so each test states just what differs. A call carries two rule sets: "rules" includes
 * what holds for today, "standing" leaves today's restrictions out. Rung choice takes a rule set
 * and decides where a family can be trained; render then picks a version on that rung and computes
 * its dose. Expected values depend on the rungs, props and tuning in the shared fixture catalogue.
 */
#include <gtest/gtest.h>

#include "BrevoraCore/Picker/Draw.hpp"
#include "BrevoraCore/Picker/PickerCall.hpp"
#include "PickerFixture.hpp"

using namespace brevora;
using namespace brevora::testing;
using I = Ineligibility;

namespace {
const Calendar calendar("Europe/Berlin", "en_GB");
const LogicalDay today(2026, 5, 6);
const Date now = today.start(calendar) + 6 * 3600.0;

// Built once and kept for the whole run, because the references handed out by move() and the
// version lookups point into this picker's catalogue.
const ExercisePicker& picker() {
    static const ExercisePicker p(pickerCatalogue());
    return p;
}

// The kit's braces read band, dumbbells, floor space: {false, one, true} is a user with one
// dumbbell and a floor but no band.
UserSettings user(Kit kit = {true, Kit::Dumbbells::pair, true}) {
    auto u = UserSettings::defaults(calendar);
    u.kit = kit;
    u.setFocus({FocusArea::legs});
    return u;
}

EngineSettings settings(UserSettings u = user()) { return EngineSettings(std::move(u), calendar); }

// A record without a slot also counts as not presented by the engine, so passing nullopt changes
// two fields at once.
ExerciseRecord shown(LogicalDay day, const char* version, const char* move, std::optional<int> slot = 1) {
    ExerciseRecord r(day.start(calendar) + 3600.0, day);
    r.version = VersionID(version);
    r.move = MoveID(move);
    r.slot = slot;
    r.presentedByEngine = slot.has_value();
    return r;
}

// Covers the days before today and leaves today itself out, so offeredOn(3) gives three offered
// days and offeredOn(0) an empty history.
History offeredOn(int days) {
    History h;
    for (int i = 1; i <= days; ++i) h.append(shown(today.adding(-i), "squat-1", "squat"));
    return h;
}

// The nullopt is the optional user who overrides the one in the settings; the test that needs an
// override builds its call directly.
PickerCall call(PickerState state = {}, History history = {}, EngineSettings s = settings(),
                std::set<MoveID> swappedAway = {}) {
    return PickerCall(picker(), now, std::move(s), std::nullopt, std::move(history), std::move(state), swappedAway);
}

// Dereferences the lookup unchecked, so the id must exist in the fixture catalogue.
const Move& move(const char* id) { return *picker().catalogue().move(MoveID(id)); }

// Always draws the same raw value.
struct FixedSource final : RandomSource {
    std::uint64_t value;
    // Lets a test pin how many values a choice takes from the source, since an extra draw would
    // shift later choices under the same seed.
    int draws = 0;
    explicit FixedSource(std::uint64_t v) : value(v) {}
    std::uint64_t next() override {
        ++draws;
        return value;
    }
};
} // namespace

TEST(PickerCall, RuleSetsFromBlocks) {
    PickerState state;
    const auto u = user();
    // Blocks hold for one day and one kit, so the kit stored here has to equal the one in the
    // call's settings.
    state.blocks = {today, u.kit,
                    {TodayBlock::word(TodayBlock::Kind::floor), TodayBlock::word(TodayBlock::Kind::dumbbells),
                     TodayBlock::word(TodayBlock::Kind::desk), TodayBlock::ofMove(MoveID("row"))}};
    state.gentleOnlyDay = today;
    const auto c = call(state);
    EXPECT_FALSE(c.rules.floor);
    EXPECT_TRUE(c.rules.officeToday);
    // Each block lands where it is enforced: floor and desk become prop bits, "row" a blocked
    // move, and dumbbells no prop at all but a gap in the owned equipment.
    EXPECT_EQ(c.rules.blockedProps, propBit(Prop::floor) | propBit(Prop::desk));
    EXPECT_EQ(c.rules.blockedMoves, std::set{MoveID("row")});
    EXPECT_EQ(c.rules.ownedEquipment, equipmentBit(Equipment::none) | equipmentBit(Equipment::band));
    EXPECT_TRUE(c.rules.gentleOnly);
    // The standing set belongs to the same user without today's blocks: the floor is back,
    // dumbbells are owned again and gentle-only is off.
    EXPECT_TRUE(c.standing.floor);
    EXPECT_FALSE(c.standing.officeToday);
    EXPECT_EQ(c.standing.blockedProps, 0);
    EXPECT_TRUE(c.standing.blockedMoves.empty());
    EXPECT_EQ(c.standing.ownedEquipment, equipmentMask(allCases<Equipment>()));
    EXPECT_FALSE(c.standing.gentleOnly);

    // Blocks of another day or kit do not hold; a user without floor space is in the office either way.
    state.blocks.day = today.previous();
    // The missing floor space comes from the kit, not from a block, which is why it shows in the
    // standing set as well.
    const auto noFloor = call(state, {}, settings(user({false, Kit::Dumbbells::none, false})));
    EXPECT_TRUE(noFloor.rules.officeToday);
    EXPECT_TRUE(noFloor.standing.officeToday);
    EXPECT_EQ(noFloor.rules.blockedProps, 0);
    EXPECT_EQ(noFloor.rules.ownedEquipment, equipmentBit(Equipment::none));
}

TEST(PickerCall, DayFlagsAndSeenMoves) {
    // The fixture's thresholds: week one 5, automatic steps 3, balanced 7.
    for (const auto& [days, weekOne, beforeAuto, balanced] :
         {std::tuple{0, true, true, true}, std::tuple{2, true, true, true}, std::tuple{3, true, false, true},
          std::tuple{4, true, false, true}, std::tuple{5, false, false, true}, std::tuple{7, false, false, false}}) {
        // Each flag drops on its threshold and not one day later: with 2 offered days automatic
        // steps are still held back, with 3 they are not.
        const auto c = call({}, offeredOn(days));
        EXPECT_EQ(c.weekOne, weekOne) << days;
        EXPECT_EQ(c.beforeAutoStep, beforeAuto) << days;
        EXPECT_EQ(c.balancedEarly, balanced) << days;
    }

    History h;
    auto record = shown(today, "squat-2", "squat", std::nullopt);
    // The swap puts a second move into the same record: squat was shown in the end, row was turned
    // down on the way.
    record.swaps = {{VersionID("row-1"), MoveID("row"), SwapReason::unclear}};
    h.append(record);
    const auto c = call({}, h, settings(), {MoveID("plank")});
    // Seen moves are joined from three sources: the record's own move, the moves in its swaps and
    // the set passed in as swapped away.
    EXPECT_EQ(c.seen, (std::set{MoveID("squat"), MoveID("row"), MoveID("plank")}));
    EXPECT_FALSE(c.firstOfDay);
    // Follows from squat-2, shown today, whose sameDayAs list in the fixture names plank-1.
    EXPECT_EQ(c.rules.sameDay, std::set{VersionID("plank-1")});
    EXPECT_TRUE(c.standing.sameDay.empty());
    EXPECT_TRUE(call().firstOfDay);

    // A fixed engine day wins over the time; the focus comes from the snapshot even with an override.
    auto fixed = settings();
    fixed.engineDay = today.adding(3);
    auto other = user();
    other.setFocus({FocusArea::neck});
    const PickerCall overridden(picker(), now, fixed, other, h, {}, {});
    EXPECT_EQ(overridden.today, today.adding(3));
    EXPECT_EQ(overridden.focus, std::set{FocusArea::legs});
    EXPECT_EQ(overridden.user.focus(), std::set{FocusArea::neck});
    // The records lie on the calendar's today, three days before the fixed engine day, so the
    // engine's day is still empty.
    EXPECT_TRUE(overridden.firstOfDay);
}

TEST(PickerCall, SingleEligibilityQuery) {
    auto s = settings(user({false, Kit::Dumbbells::one, true}));
    PickerState state;
    state.blocks = {today, s.user.kit, {TodayBlock::word(TodayBlock::Kind::floor)}};
    const auto& squat4b = *picker().catalogue().version(VersionID("squat-4b"));
    // Reasons add up instead of stopping at the first: blocking the floor makes it an office day,
    // which rules out the home-only place and the "floor-work" tag, and the floor prop itself is
    // blocked.
    EXPECT_EQ(eligibility(picker(), *picker().catalogue().version(VersionID("plank-1")), now, s, state),
              (I{I::place, I::officeRules, I::blockedToday}));
    EXPECT_TRUE(eligibility(picker(), squat4b, now, s, state).isEligible());
    // The catalogue is const, so the test edits a copy; the query judges the version it is given,
    // not the stored one with the same id.
    auto changed = squat4b;
    changed.equipment = Equipment::band;
    EXPECT_EQ(eligibility(picker(), changed, now, s, state), I(I::kit));
}

TEST(PickerCall, EligibleRungsAndRungChoice) {
    const auto c = call();
    // Rung 3 holds just a version of wave two and rung 5 holds none, so both are missing from the
    // list.
    EXPECT_EQ(c.eligibleRungs(MoveID("squat"), c.rules), (std::vector{1, 2, 4, 6}));
    EXPECT_EQ(c.eligibleVersions(MoveID("squat"), 4, c.rules).size(), 2u);
    EXPECT_TRUE(c.eligibleRungs(MoveID("nothing"), c.rules).empty());

    auto family = FamilyState::fresh(3);
    // With rung 3 unusable the search goes down first: 2 is chosen although 4 is just as near.
    EXPECT_EQ(c.rung(MoveID("squat"), family, c.rules, true), 2);
    family.rung = 4;
    EXPECT_EQ(c.rung(MoveID("squat"), family, c.rules, true), 4);

    // Rungs 1 and 2 impossible for place and kit: up to the first reachable rung, 4, and no further.
    auto noRoom = c.rules;
    // No floor rules out the home-only squat-1, and the blocked chair rules out squat-2.
    noRoom.floor = false;
    noRoom.blockedProps = propBit(Prop::chair);
    family.rung = 3;
    EXPECT_EQ(c.rung(MoveID("squat"), family, noRoom, true), 4);
    auto hidden4 = noRoom;
    // The hiding ends one second after now, so it is still in force. Rung 6 stays open, yet the
    // search stops at 4, the first rung that place and kit allow.
    hidden4.hiddenVersions = {{VersionID("squat-4"), now + 1.0}, {VersionID("squat-4b"), now + 1.0}};
    EXPECT_EQ(c.rung(MoveID("squat"), family, hidden4, true), std::nullopt);
    // The last argument says whether safety counts; with false, hidden versions are considered
    // again.
    EXPECT_EQ(c.rung(MoveID("squat"), family, hidden4, false), 4);
    // A cautious family is not moved up when safety counts, even where the higher rung is the
    // first one reachable.
    family.cautious = true;
    EXPECT_EQ(c.rung(MoveID("squat"), family, noRoom, true), std::nullopt);
    EXPECT_EQ(c.rung(MoveID("squat"), family, noRoom, false), 4);

    // Own and lower rungs out for safety: nothing with safety counted, never a higher rung.
    auto unsafe = c.rules;
    unsafe.hiddenVersions = {{VersionID("squat-1"), now + 1.0}, {VersionID("squat-2"), now + 1.0}};
    auto two = FamilyState::fresh(2);
    EXPECT_EQ(c.rung(MoveID("squat"), two, unsafe, true), std::nullopt);
    EXPECT_EQ(c.rung(MoveID("squat"), two, unsafe, false), 2);

    // Row: rung 1 needs a band, 2 two dumbbells and is banned, 3 a fixed chair, 5 is opt-in.
    const auto rowFamily = FamilyState::fresh(1);
    const auto bare = call({}, {}, settings(user({false, Kit::Dumbbells::none, true})));
    EXPECT_EQ(bare.rung(MoveID("row"), rowFamily, bare.rules, true), std::nullopt);
    // Without band and dumbbells, 5 is the first rung within reach. Its missing opt-in counts like
    // a safety reason: it blocks the strict query and is ignored by the loose one.
    EXPECT_EQ(bare.rung(MoveID("row"), rowFamily, bare.rules, false), 5);
    const auto pair = call({}, {}, settings(user({false, Kit::Dumbbells::pair, true})));
    EXPECT_EQ(pair.rung(MoveID("row"), rowFamily, pair.rules, true), std::nullopt);
    // With two dumbbells the first rung within reach is 2. Its ban ends the strict search there,
    // so rung 5 is not tried.
    EXPECT_EQ(pair.rung(MoveID("row"), rowFamily, pair.rules, false), 2);
}

TEST(PickerCall, RendersAtRungsReproducibly) {
    // Five offered days put the call past week one, so the gentler first targets cannot mix into
    // the doses below.
    const auto c = call({}, offeredOn(5));
    auto family = FamilyState::fresh(2);
    family.stage = 1;
    family.position = 1.0;
    family.adjusted = true;
    SeededRandomSource random(7);
    // Own rung: the family's stage and position.
    auto at2 = c.render(move("squat"), family, 2, c.rules, std::nullopt, random);
    ASSERT_TRUE(at2);
    EXPECT_EQ(at2->version.id, VersionID("squat-2"));
    // Position 1.0 is the top of the stage: 8 to 12 reps gives 12.
    EXPECT_EQ(at2->dose, (DoseTarget{1, 12, false}));
    EXPECT_FALSE(at2->clamped);
    EXPECT_EQ(at2->storedLevel, (StoredLevel{2, 1, 12}));
    // Lower rung: the stage capped to the version's last; the stored level stays the family's.
    auto at1 = c.render(move("squat"), family, 1, c.rules, std::nullopt, random);
    EXPECT_EQ(at1->dose, (DoseTarget{0, 10, false}));
    EXPECT_TRUE(at1->clamped);
    // The stored target is 12, from the family's own rung 2, not the 10 just rendered; a day on an
    // easier version does not lower the level.
    EXPECT_EQ(at1->storedLevel, (StoredLevel{2, 1, 12}));
    // Higher rung: stage 0 at the entry position.
    auto at6 = c.render(move("squat"), family, 6, c.rules, std::nullopt, random);
    // The family's position 1.0 is not carried up: squat-6 has 2 to 4 reps and starts at 2.
    EXPECT_EQ(at6->dose, (DoseTarget{0, 2, false}));
    // A given level wins.
    auto given = c.render(move("squat"), family, 6, c.rules, FamilyLevel{6, 3, 1.0}, random);
    // Stage 3 is capped to squat-6's single stage 0, while position 1.0 is kept and gives 4.
    EXPECT_EQ(given->dose, (DoseTarget{0, 4, false}));
    EXPECT_FALSE(c.render(move("squat"), family, 3, c.rules, std::nullopt, random));

    // A family on a rung without a ladder version keeps its stage and has no target.
    auto lost = FamilyState::fresh(5);
    lost.stage = 3;
    // The version passed in is on rung 6, but the level stays on the family's rung 5.
    EXPECT_EQ(c.storedLevel(lost, *picker().catalogue().version(VersionID("squat-6"))), (StoredLevel{5, 3, std::nullopt}));

    // Same seed, same choices.
    SeededRandomSource a(99), b(99);
    // Rung 4 is the squat rung with two versions, so the draws matter here; twenty rounds also
    // show that both streams stay in step.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(c.render(move("squat"), family, 4, c.rules, std::nullopt, a)->version.id,
                  c.render(move("squat"), family, 4, c.rules, std::nullopt, b)->version.id);
}

TEST(PickerCall, KitSiblingDrawsAndWeekOne) {
    const auto c = call();
    auto family = FamilyState::fresh(4);
    // Rung 4 has a band version and a plain one: a chance, then a uniform draw.
    FixedSource low(0);
    EXPECT_EQ(c.render(move("squat"), family, 4, c.rules, std::nullopt, low)->version.id, VersionID("squat-4"));
    // The uniform draw is taken even though just one version is left after the chance.
    EXPECT_EQ(low.draws, 2);
    FixedSource high(~0ull);
    EXPECT_EQ(c.render(move("squat"), family, 4, c.rules, std::nullopt, high)->version.id, VersionID("squat-4b"));
    EXPECT_EQ(high.draws, 2);
    FixedSource one(0);
    (void)c.render(move("squat"), family, 6, c.rules, std::nullopt, one);
    // squat-6 is alone on its rung, so there is no kit chance to draw for.
    EXPECT_EQ(one.draws, 1);

    // Week one, stage 0, never adjusted: the gentler target (6…10 reps, floor 0.5, step 2: max(3, 4)).
    ASSERT_TRUE(c.weekOne);
    auto fresh = FamilyState::fresh(1);
    SeededRandomSource random(1);
    // One step down from 6 is 6 - 2 = 4, and the floor is 6 x 0.5 = 3; the higher of the two wins.
    EXPECT_EQ(c.render(move("squat"), fresh, 1, c.rules, std::nullopt, random)->dose.target, 4);
    fresh.adjusted = true;
    EXPECT_EQ(c.render(move("squat"), fresh, 1, c.rules, std::nullopt, random)->dose.target, 6);
}
