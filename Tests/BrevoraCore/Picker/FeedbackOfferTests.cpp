/*
 * Checks when the feedback row is offered, first for a rendering not yet made into a card and then
 * for a card that already exists. The answer depends on the family's pending check, the rows
 * counted in the state, the catalogue's cadence rules and whether the family can still move up.
 * Each test puts these into a call built by the choosing fixture and asks that call.
 */
#include "ChoosingFixture.hpp"

#include <gtest/gtest.h>

using namespace brevora;
using namespace brevora::testing;
using Check = FamilyState::Check;

namespace {
const LogicalDay& today = choosingDay;

// Position runs from 0 at the bottom of a stage's range to 1 at its top, so (6, 0, 1) on squat-6
// leaves no step up.
FamilyState family(int rung, int stage, double position, std::optional<Check> check) {
    auto f = FamilyState::fresh(rung);
    f.stage = stage;
    f.position = position;
    f.adjusted = true;
    f.check = check;
    return f;
}

// The move is looked up from the version, and both lookups are dereferenced unchecked, so the id
// must be in the catalogue. The rung in f is not compared with the version: the clamped case
// relies on this to show squat-2 for a family stored at rung 4.
PickerCall::Rendered rendering(const PickerCall& c, const char* id, const FamilyState& f,
                               bool clamped = false, bool firstRun = false) {
    const auto& catalogue = c.picker.catalogue();
    const auto& version = *catalogue.version(VersionID(id));
    return {version, *catalogue.move(version.move), f, DoseTarget{f.stage, std::nullopt, firstRun},
            clamped, c.storedLevel(f, version)};
}

// The cases put the limits at a streak of 3 and a count of 2 rows a day: (2, today, 1) still
// allows a row, while either limit reached alone refuses it.
PickerState rows(int streak, std::optional<LogicalDay> day, int count) {
    PickerState state;
    state.feedback = {streak, day, count};
    return state;
}
} // namespace

TEST(FeedbackOffers, ForARendering) {
    const auto open = choosingCall();
    const auto full = choosingCall(choosingUser(), rows(0, today, 2));
    const auto backedOff = choosingCall(choosingUser(), rows(3, today, 0));
    const auto almost = choosingCall(choosingUser(), rows(2, today, 1));
    // A count of 5 is far over the daily limit, but it belongs to the day before and must not use
    // up today's rows.
    const auto yesterday = choosingCall(choosingUser(), rows(0, today.previous(), 5));
    // With a maximum of 0 the cadence refuses even the first row of a day, which leaves a pending
    // rung check as the only way to get one.
    const auto none = pickerWith([](CatalogueRules& r) { r.adaptation.feedbackCadence.maxPerDay = 0; });
    const auto noRows = choosingCall(choosingUser(), {}, {}, none);
    PickerState wall;
    wall.blocks = {today, choosingUser().kit, {TodayBlock::word(TodayBlock::Kind::wall)}};
    const auto wallBlocked = choosingCall(choosingUser(), wall);
    auto hiding = choosingUser();
    // The hide ends a day after the moment of the call, so it is still in force and hip-circle-1
    // becomes the highest rung this user can reach.
    hiding.hiddenVersions = {{VersionID("hip-circle-2"), choosingNow() + 86400.0}};
    const auto hidden = choosingCall(hiding);

    // The calls are held by pointer, so they have to outlive the table. A rung check passes the
    // cadence and the top of the ladder, but not a clamped or first-run card, and the cases pair
    // it with each of these.
    struct Case {
        const char* name;
        const PickerCall* call;
        const char* version;
        FamilyState family;
        bool clamped;
        bool firstRun;
        bool expected;
    };
    const std::vector<Case> cases{
        {"check pending, cadence allows", &open, "squat-2", family(2, 0, 0, Check::first), false, false,
         true},
        {"no check pending", &open, "squat-2", family(2, 0, 0, std::nullopt), false, false, false},
        {"rows used up today", &full, "squat-2", family(2, 0, 0, Check::tooEasy), false, false, false},
        {"backed off", &backedOff, "squat-2", family(2, 0, 0, Check::stage), false, false, false},
        {"one short of both limits", &almost, "squat-2", family(2, 0, 0, Check::first), false, false, true},
        {"rows counted yesterday", &yesterday, "squat-2", family(2, 0, 0, Check::first), false, false, true},
        {"rung check over a full day", &full, "squat-2", family(2, 0, 0, Check::rung), false, false, true},
        {"rung check over the back-off", &backedOff, "squat-2", family(2, 0, 0, Check::rung), false, false,
         true},
        {"clamped, even with a rung check", &open, "squat-2", family(4, 0, 0, Check::rung), true, false,
         false},
        {"first run, even with a rung check", &open, "squat-2", family(2, 0, 0, Check::rung), false, true,
         false},
        {"no rows a day", &noRows, "squat-2", family(2, 0, 0, Check::first), false, false, false},
        {"no rows a day, rung check", &noRows, "squat-2", family(2, 0, 0, Check::rung), false, false, true},
        // Top of the ladder: the highest eligible rung, the last stage, no step left.
        {"top rung, top dose", &open, "squat-6", family(6, 0, 1, Check::first), false, false, false},
        {"top rung, top dose, rung check", &open, "squat-6", family(6, 0, 1, Check::rung), false, false,
         true},
        {"top rung, dose below the top", &open, "squat-6", family(6, 0, 0, Check::first), false, false, true},
        {"last stage at the top", &open, "dead-bug-1", family(1, 1, 1, Check::first), false, false, false},
        {"one stage lower", &open, "dead-bug-1", family(1, 0, 1, Check::first), false, false, true},
        {"whole-rung family on its top rung", &open, "neck-turn-2", family(2, 0, 0, Check::first), false,
         false, false},
        {"whole-rung family below it", &open, "neck-turn-1", family(1, 0, 1, Check::first), false, false,
         true},
        // The ladder is judged without today's blocks, but with what the user hid.
        {"higher rung blocked today only", &wallBlocked, "hip-circle-1", family(1, 0, 1, Check::first), false,
         false, true},
        {"higher rung hidden", &hidden, "hip-circle-1", family(1, 0, 1, Check::first), false, false, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.call->offersFeedback(rendering(*k.call, k.version, k.family, k.clamped, k.firstRun)),
                  k.expected)
            << k.name;
}

// Asks about one finished card while the state changes around it. The card is rendered from a
// family with a pending first check and no rows counted, so the first answer is yes and each later
// refusal comes from the one thing changed.
TEST(FeedbackOffers, AgainForTheSameCard) {
    PickerState state;
    state.families[MoveID("squat")] = family(2, 0, 0, Check::first);
    const auto c = choosingCall(choosingUser(), state);
    SeededRandomSource random(1);
    const auto card = c.card(*c.render(*c.picker.catalogue().move(MoveID("squat")),
                                       state.families[MoveID("squat")], 2, c.rules, std::nullopt, random),
                             FocusArea::legs);
    EXPECT_TRUE(c.offersFeedbackAgain(card));

    // Every copy differs from the accepted card in a single field, so no refusal can hide behind
    // another. The last two name a version and a move that the catalogue does not have.
    auto clamped = card;
    clamped.clamped = true;
    auto firstRun = card;
    firstRun.dose.isFirstRun = true;
    auto unknownVersion = card;
    unknownVersion.version = VersionID("squat-9");
    auto unknownMove = card;
    unknownMove.move = MoveID("lunge");
    for (const auto& other : {clamped, firstRun, unknownVersion, unknownMove})
        EXPECT_FALSE(c.offersFeedbackAgain(other));

    // The family and the rows as they are now decide.
    state.families[MoveID("squat")].check = std::nullopt;
    // The card was made while a check was pending, yet it is refused once the stored family has
    // none: what the card remembers does not count.
    EXPECT_FALSE(choosingCall(choosingUser(), state).offersFeedbackAgain(card));
    state.families[MoveID("squat")].check = Check::tooEasy;
    state.feedback = {0, today, 2};
    EXPECT_FALSE(choosingCall(choosingUser(), state).offersFeedbackAgain(card));
    // The two rows counted today stay in place, so only the change from tooEasy to rung turns the
    // refusal into an offer.
    state.families[MoveID("squat")].check = Check::rung;
    EXPECT_TRUE(choosingCall(choosingUser(), state).offersFeedbackAgain(card));
}
