#include "ChoosingFixture.hpp"

#include <gtest/gtest.h>
#include <string>

using namespace brevora;
using namespace brevora::testing;
using A = FocusArea;

namespace {
const LogicalDay& today = choosingDay;

std::vector<std::string> ids(const std::vector<PickerCall::Candidate>& list) {
    std::vector<std::string> result;
    for (const auto& candidate : list)
        result.push_back(candidate.move.id.rawValue);
    return result;
}

PickerCall::MoveFilter only(std::set<std::string> moves) {
    return [moves](const Move& move) { return moves.contains(move.id.rawValue); };
}

History offeredDays(int days) {
    History history;
    for (int i = 1; i <= days; ++i)
        history.append(completed(today.adding(-i), "squat", std::nullopt));
    return history;
}
} // namespace

TEST(Choosing, CandidatesInCatalogueOrderAtTheirRungs) {
    const auto c = choosingCall();
    const auto all = c.candidates(c.rules, {});
    EXPECT_EQ(ids(all),
              (std::vector<std::string>{"squat", "plank", "row", "neck-turn", "dead-bug", "hip-circle"}));
    // Squat starts at 3, which only wave two has: the family is fresh at 2.
    EXPECT_EQ(all[0].rung, 2);
    EXPECT_EQ(all[0].family, FamilyState::fresh(2));
    EXPECT_EQ(all[0].weights, (std::vector<double>{0, 0, 0, 0, 0, 0, 1.0, 0.5}));
    // Row starts at 2, which is banned: shown one rung lower.
    EXPECT_EQ(all[2].rung, 1);
    EXPECT_EQ(all[2].family.rung, 2);

    // Left out: excluded moves, moves the filter rejects, and moves without a rung (the dead bug needs a
    // home).
    const auto office =
        choosingCall(choosingUser({}, Fitness::sometimes, {true, Kit::Dumbbells::pair, false}));
    EXPECT_EQ(ids(office.candidates(office.rules, {MoveID("row")},
                                    [](const Move& m) { return m.id != MoveID("plank"); })),
              (std::vector<std::string>{"squat", "neck-turn", "hip-circle"}));
}

TEST(Choosing, Shares) {
    using Map = std::map<FocusArea, double>;
    const auto cases_ = allCases<A>();
    const std::vector<A> every(cases_.begin(), cases_.end());
    struct Case {
        const char* name;
        std::vector<A> over;
        std::set<A> focus;
        Map expected;
    };
    const std::vector<Case> cases{
        {"nothing offered", {}, {A::neck}, {}},
        {"no focus",
         {A::neck, A::hips, A::legs},
         {},
         {{A::neck, 1 / 3.0}, {A::hips, 1 / 3.0}, {A::legs, 1 / 3.0}}},
        {"focus not offered", {A::neck, A::legs}, {A::core}, {{A::neck, 0.5}, {A::legs, 0.5}}},
        {"every offered area focused",
         {A::neck, A::core},
         {A::neck, A::core},
         {{A::neck, 0.5}, {A::core, 0.5}}},
        // The whole focus set divides the focus share.
        {"one of two focused areas offered",
         {A::neck, A::hips, A::core},
         {A::neck, A::wrists},
         {{A::neck, 0.3}, {A::hips, 0.35}, {A::core, 0.35}}},
        {"legs above the floor",
         {A::neck, A::legs, A::core},
         {A::neck},
         {{A::neck, 0.6}, {A::legs, 0.2}, {A::core, 0.2}}},
        {"legs lifted to the floor",
         every,
         {A::neck},
         {{A::neck, 0.6},
          {A::shouldersUpperBack, 0.05},
          {A::lowerBack, 0.05},
          {A::hips, 0.05},
          {A::wrists, 0.05},
          {A::armsChest, 0.05},
          {A::legs, 0.1},
          {A::core, 0.05}}},
        {"legs the only unfocused area", {A::neck, A::legs}, {A::neck}, {{A::neck, 0.6}, {A::legs, 0.4}}},
    };
    const auto c = choosingCall();
    for (const auto& k : cases) {
        const auto shares = c.shares(k.over, k.focus);
        ASSERT_EQ(shares.size(), k.expected.size()) << k.name;
        for (const auto& [area, share] : k.expected)
            EXPECT_NEAR(shares.at(area), share, 1e-12) << k.name;
    }

    // With less than the floor left, legs take all of it.
    const auto greedy = pickerWith([](CatalogueRules& r) { r.selection.focusShare = 0.95; });
    const auto g =
        choosingCall(choosingUser(), {}, {}, greedy).shares({A::neck, A::legs, A::core}, {A::neck});
    EXPECT_NEAR(g.at(A::legs), 0.05, 1e-12);
    EXPECT_NEAR(g.at(A::core), 0, 1e-12);
}

TEST(Choosing, AreaByDeficit) {
    // Offered: neck, upper back, lower back (hip circles in passing) and legs; hips and core are left out.
    const auto areas = [](const PickerCall& c) {
        return c.candidates(c.rules, {}, only({"neck-turn", "row", "hip-circle", "squat"}));
    };
    const std::set<A> notHipsOrCore{A::hips, A::core};
    const auto history = [](std::vector<std::pair<A, int>> counts) {
        History h;
        for (const auto& [area, n] : counts)
            for (int i = 0; i < n; ++i)
                h.append(completed(today.adding(-2), "squat", area));
        return h;
    };

    struct Case {
        const char* name;
        History history;
        std::uint64_t draw;
        A expected;
    };
    // Focus on the neck: shares 0.6, then 0.4 split three ways (legs 0.4/3, the others (0.4 - 0.4/3)/2).
    const std::vector<Case> cases{
        {"empty history: the largest share", {}, indexOf(0, 1), A::neck},
        // Deficits 0.4, 0.5333…4, -0.4666…, 0.5333…3: equal but for rounding, so both are drawn between.
        {"near tie, first", history({{A::neck, 2}, {A::lowerBack, 1}}), indexOf(0, 2), A::shouldersUpperBack},
        {"near tie, second", history({{A::neck, 2}, {A::lowerBack, 1}}), indexOf(1, 2), A::legs},
        {"a whole count apart", history({{A::neck, 3}, {A::lowerBack, 1}, {A::legs, 1}}), indexOf(0, 1),
         A::shouldersUpperBack},
        {"three owed alike", history({{A::neck, 3}}), indexOf(0, 3), A::shouldersUpperBack},
    };
    for (const auto& k : cases) {
        const auto c = choosingCall(choosingUser({A::neck}), {}, k.history);
        Script script({k.draw});
        EXPECT_EQ(c.chooseArea(areas(c), c.focus, notHipsOrCore, script), k.expected) << k.name;
        EXPECT_TRUE(script.usedAll()) << k.name;
    }

    // Only the area window counts: older showings are forgotten.
    PickerState windowed;
    windowed.areaWindow = PickerState::AreaWindow{{A::neck}, today.start(choosingCalendar())};
    auto mixed = history({{A::shouldersUpperBack, 5}, {A::legs, 5}, {A::lowerBack, 5}});
    mixed.append(completed(today, "neck-turn", A::neck));
    const auto w = choosingCall(choosingUser({A::neck}), windowed, mixed);
    Script one({indexOf(0, 3)});
    EXPECT_EQ(w.chooseArea(areas(w), w.focus, notHipsOrCore, one), A::shouldersUpperBack);

    // Nothing offered: no draw.
    Script none({});
    EXPECT_EQ(w.chooseArea(areas(w), w.focus,
                           {A::neck, A::shouldersUpperBack, A::lowerBack, A::hips, A::legs, A::core}, none),
              std::nullopt);
}

TEST(Choosing, FirstOfTheDay) {
    const auto fresh = choosingCall();
    ASSERT_TRUE(fresh.firstOfDay);
    History later;
    later.append(completed(today, "plank", A::core));
    const auto notFirst = choosingCall(choosingUser(), {}, later);
    ASSERT_FALSE(notFirst.firstOfDay);

    struct Case {
        const char* name;
        const PickerCall* call;
        std::set<std::string> moves;
        bool strict;
        bool apply;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases{
        {"a stretch goes first", &fresh, {"squat", "neck-turn", "row"}, false, true, "neck-turn"},
        {"strict keeps to the first intents", &fresh, {"squat", "neck-turn", "row"}, true, true, "neck-turn"},
        {"no first intent: all moves", &fresh, {"squat"}, false, true, "squat"},
        {"no first intent, strict: nothing", &fresh, {"squat"}, true, true, std::nullopt},
        {"rule not applied", &fresh, {"squat"}, true, false, "squat"},
        {"later in the day", &notFirst, {"squat"}, true, true, "squat"},
    };
    for (const auto& k : cases) {
        SeededRandomSource random(3);
        const auto picked =
            k.call->pickMove(k.call->rules, {}, k.strict, k.apply, true, {}, random, only(k.moves));
        EXPECT_EQ(picked ? std::optional(picked->first.move.id.rawValue) : std::nullopt, k.expected)
            << k.name;
    }
}

TEST(Choosing, BalancedCoreInTheEarlyDays) {
    const auto c = choosingCall();
    ASSERT_TRUE(c.balancedEarly);
    const auto core = c.candidates(c.rules, {}, only({"squat", "plank", "dead-bug"}));
    struct Case {
        const char* name;
        std::set<A> focus;
        std::vector<std::uint64_t> draws;
        std::string expected;
    };
    const std::vector<Case> cases{
        // Chance 0.7 for the balanced move, then the weighted choice in the pool.
        {"balanced", {}, {realAt(0.5), realAt(0.99)}, "dead-bug"},
        {"the others: squat (0.5 of 1.5)", {}, {realAt(0.8), realAt(0.2)}, "squat"},
        {"the others: plank (1 of 1.5)", {}, {realAt(0.8), realAt(0.6)}, "plank"},
        // A focused area never draws the chance: squat 0.5, plank 1, dead bug 1.
        {"focused", {A::core}, {realAt(0.9)}, "dead-bug"},
    };
    for (const auto& k : cases) {
        Script script(k.draws);
        EXPECT_EQ(c.chooseMove(A::core, core, k.focus, script)->move.id.rawValue, k.expected) << k.name;
        EXPECT_TRUE(script.usedAll()) << k.name;
    }

    // One group only (the neck has no balanced move), or past the early days: just the weighted draw.
    Script neck({realAt(0.5)});
    EXPECT_EQ(c.chooseMove(A::neck, c.candidates(c.rules, {}), {}, neck)->move.id, MoveID("neck-turn"));
    const auto later = choosingCall(choosingUser(), {}, offeredDays(7));
    ASSERT_FALSE(later.balancedEarly);
    Script weighted({realAt(0.9)});
    EXPECT_EQ(later
                  .chooseMove(A::core,
                              later.candidates(later.rules, {}, only({"squat", "plank", "dead-bug"})), {},
                              weighted)
                  ->move.id,
              MoveID("dead-bug"));
    Script empty({});
    EXPECT_EQ(c.chooseMove(A::wrists, core, {}, empty), std::nullopt);
}

TEST(Choosing, FreshPickDrawOrder) {
    // Strong enough for squat rung 4, where a band version and a plain one stand side by side. Plank and row
    // shown earlier today (not counted for an area): not first of the day, both out, five areas equally owed.
    History h;
    h.append(completed(today, "plank", std::nullopt));
    h.append(completed(today, "row", std::nullopt));
    const auto c = choosingCall(choosingUser({}, Fitness::regularly), {}, h);
    Script script({
        indexOf(4, 5), // the area among neck, lower back, hips, legs, core: core
        realAt(0.9),   // balanced core (0.7)? no: squat rather than the dead bug
        realAt(0.9),   // weighted among squat alone
        realAt(0.25),  // kit sibling (0.5)? yes
        indexOf(0, 1), // the only kit version
    });
    const auto card = c.freshPick(script);
    ASSERT_TRUE(card);
    EXPECT_TRUE(script.usedAll());
    EXPECT_EQ(card->version, VersionID("squat-4"));
    EXPECT_EQ(card->area, A::core);
    EXPECT_FALSE(card->clamped);
    EXPECT_EQ(card->storedLevel, (StoredLevel{4, 0, 10}));
    // Week one's gentler start of 10…20 reps.
    EXPECT_EQ(card->dose, (DoseTarget{0, 8, false}));
    EXPECT_TRUE(card->offersFeedback);
    EXPECT_EQ(card->check, FamilyState::Check::first);
}

TEST(Choosing, FreshPickSkipsWhatWasSeenToday) {
    History h;
    for (const char* move : {"plank", "row", "neck-turn", "dead-bug", "hip-circle"})
        h.append(completed(today, move, std::nullopt));
    const auto c = choosingCall(choosingUser(), {}, h);
    SeededRandomSource random(11);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(c.freshPick(random)->move, MoveID("squat"));

    const auto swapped = PickerCall(choosingPicker(), choosingNow(),
                                    EngineSettings(choosingUser(), choosingCalendar()),
                                    std::nullopt, h, {}, {MoveID("squat")});
    EXPECT_EQ(swapped.freshPick(random), std::nullopt);
}

TEST(Choosing, CardOfASwap) {
    auto user = choosingUser();
    user.carefulWith = {Joint::knees};
    PickerState state;
    auto family = FamilyState::fresh(1);
    family.adjusted = true;
    family.techniqueCueLeft = 2;
    family.check = FamilyState::Check::rung;
    state.families[MoveID("squat")] = family;
    const auto c = choosingCall(user, state);
    SeededRandomSource random(5);
    const auto rendered = c.render(*choosingPicker().catalogue().move(MoveID("squat")), family, 1, c.rules,
                                   std::nullopt, random);
    const auto card = c.card(*rendered, A::legs);
    auto expected = choosingPicker().catalogue().card(rendered->version, rendered->dose,
                                                      CueContext{{Joint::knees}, false, true});
    EXPECT_EQ(card.appendedCue, expected.appendedCue);
    EXPECT_TRUE(card.appendedCue);
    EXPECT_EQ(card.area, A::legs);
    EXPECT_EQ(card.storedLevel, rendered->storedLevel);
    EXPECT_FALSE(card.offersFeedback);
    EXPECT_EQ(card.check, std::nullopt);
}

TEST(Choosing, PickMoveWithoutFocusOrSomeAreas) {
    // Empty history, focus on the upper back: with focus weighting the upper back is owed most; without it
    // the six offered areas are owed alike.
    const auto c = choosingCall(choosingUser({A::shouldersUpperBack}));
    struct Case {
        const char* name;
        bool focusWeighting;
        std::set<A> excludingAreas;
        std::vector<std::uint64_t> draws;
        A area;
        const char* version;
    };
    const std::vector<Case> cases{
        // The area, the weighted move, the only version at its rung.
        {"focus counts",
         true,
         {},
         {indexOf(0, 1), realAt(0.5), indexOf(0, 1)},
         A::shouldersUpperBack,
         "row-1"},
        {"focus ignored", false, {}, {indexOf(0, 6), realAt(0.5), indexOf(0, 1)}, A::neck, "neck-turn-1"},
        {"areas left out",
         false,
         {A::neck, A::lowerBack},
         {indexOf(1, 4), realAt(0.5), indexOf(0, 1)},
         A::hips,
         "hip-circle-1"},
    };
    for (const auto& k : cases) {
        Script script(k.draws);
        const auto picked = c.pickMove(c.rules, {}, false, false, k.focusWeighting, k.excludingAreas, script);
        ASSERT_TRUE(picked) << k.name;
        EXPECT_EQ(picked->second, k.area) << k.name;
        EXPECT_EQ(picked->first.version.id, VersionID(k.version)) << k.name;
        EXPECT_TRUE(script.usedAll()) << k.name;
    }
}
