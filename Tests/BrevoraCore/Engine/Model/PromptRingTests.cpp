/*
 * Checks how prompt records and the ring around them behave in memory and through JSON. Values go
 * in through constructors, setters or append, and the tests read back the sketch and the inputs
 * that follow from them. JSON then carries records and rings out and in again, with checks on what
 * is left out, what is filled in by default and what throws DecodingError. The ring tests rest on
 * one rule: ids in a ring run without gaps, so an id fixes a record's place.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Model/ModelHead.hpp"
#include "BrevoraCore/Engine/Model/PromptRing.hpp"
#include "BrevoraCore/Glossary/DecisionReason.hpp"
#include "BrevoraCore/Glossary/HoldKind.hpp"
#include "ModelFixtures.hpp"

using namespace brevora;
using brevora::testing::record;
using brevora::testing::sketchText;
using nlohmann::json;

namespace {
// Starts from id, t and agent, the keys without which a record can't be read. update() overwrites
// keys that are already there, so extra can also replace the good agent with a bad one.
json storedRecord(std::int64_t id, json extra = json::object()) {
    json r = {{"id", id}, {"t", 100.5}, {"agent", "codex"}};
    r.update(extra);
    return r;
}
std::vector<std::int64_t> ids(const PromptRing& ring) {
    std::vector<std::int64_t> out;
    for (const auto& r : ring.records()) out.push_back(r.id());
    return out;
}
} // namespace

TEST(DecisionReason, NamesRoundTripExactly) {
    EXPECT_EQ(DecisionReason::hold(HoldKind::mic).name(), "hold.mic");
    for (const char* name : {"hold.paused", "hold.schedule", "hold.modal", "hold.locked", "hold.away", "hold.mic",
                             "firstRun", "onScreen", "reoffer", "cap", "floor", "backoff", "present", "noPick", "bar"}) {
        auto reason = DecisionReason::fromName(name);
        ASSERT_TRUE(reason) << name;
        EXPECT_EQ(reason->name(), name);
    }
    // Near misses: a name must match exactly, including case and trailing spaces, and a hold needs
    // a known kind after its dot.
    for (const char* name : {"hold.Mic", "hold.", "hold", "Bar", "hold.mic ", "present.x", ""})
        EXPECT_FALSE(DecisionReason::fromName(name)) << name;
    EXPECT_NE(DecisionReason::hold(HoldKind::mic), DecisionReason::hold(HoldKind::away));
    EXPECT_EQ(enumFromRaw<HoldKind>("away"), HoldKind::away);
    EXPECT_EQ(enumFromRaw<ModelHead>("Full45"), std::nullopt);
    // The catch lets the message be checked as well as the type. FAIL() ends the test if nothing
    // is thrown.
    try {
        json("hold.Mic").get<DecisionReason>();
        FAIL();
    } catch (const DecodingError& e) {
        EXPECT_STREQ(e.what(), "Unknown reason hold.Mic");
    }
}

TEST(PromptRecord, FeaturesAndSketchComeAndGoTogether) {
    // The first number of each pair is a bucket, so the sketch decoded from this text lists
    // buckets 3 and 900.
    const auto text = sketchText({{3, 2}, {900, -1}});
    PromptFeatures features{4, 2, true, false, text};
    auto r = record(Agent::claude, false, features);
    EXPECT_TRUE(r.hasFeatures());
    EXPECT_EQ(r.a(), false);
    ASSERT_TRUE(r.sketch());
    EXPECT_EQ(r.sketch()->buckets, (std::vector<std::int16_t>{3, 900}));

    // A sketch handed in along with features is kept as given, in place of the one their text
    // would decode to.
    SparseSketch given;
    PromptRecord handed(0, Date{}, Agent::claude, false, false, {}, {}, features, given, {}, {}, 0,
                        ModelHead::full45, DecisionReason::Case::bar);
    EXPECT_EQ(handed.sketch(), given);
    // Without features there is nothing for a sketch to belong to, so the one passed in is
    // dropped.
    PromptRecord ignored(0, Date{}, Agent::claude, false, false, {}, {}, std::nullopt, given, {}, {}, 0,
                         ModelHead::full45, DecisionReason::Case::bar);
    EXPECT_FALSE(ignored.sketch());
    EXPECT_FALSE(ignored.hasFeatures());

    // setV derives the sketch anew: with its first character cut the text no longer decodes and
    // the sketch goes, and the whole text brings it back.
    r.setV(text.substr(1));
    EXPECT_FALSE(r.sketch());
    r.setV(text);
    EXPECT_TRUE(r.sketch());

    r.setVote(0.8);
    r.setP0(0.3);
    // Row 10 is above zero once vote and p0 are set. dropOldSketch removes the text and the sketch
    // but keeps vote, so the row stays the same; dropSketch clears vote and p0 as well, and the
    // row falls to zero.
    auto row10 = r.inputs()[10];
    EXPECT_GT(row10, 0);
    auto old = r;
    old.dropOldSketch();
    EXPECT_FALSE(old.v());
    EXPECT_FALSE(old.sketch());
    EXPECT_EQ(old.vote(), 0.8);
    EXPECT_EQ(old.inputs()[10], row10);

    auto dropped = r;
    dropped.dropSketch();
    // An optional counts as true even when it holds 0 or false, so one check over the joined
    // values requires that none of them is present.
    EXPECT_FALSE(dropped.vote() || dropped.p0() || dropped.sketch() || dropped.v());
    EXPECT_TRUE(dropped.hasFeatures());
    EXPECT_EQ(dropped.inputs()[10], 0);

    // Set before the strip to show that y45 and trained outlive the prompt's features.
    r.setY45(true);
    r.setTrained(4);
    r.stripPromptFeatures();
    EXPECT_FALSE(r.hasFeatures());
    EXPECT_FALSE(r.w() || r.l() || r.q() || r.a() || r.s() || r.v() || r.vote() || r.p0() || r.sketch());
    EXPECT_EQ(r.y45(), true);
    EXPECT_EQ(r.trained(), 4);
    for (std::size_t row : {1, 2, 3, 4, 5, 10}) EXPECT_EQ(r.inputs()[row], 0);
}

TEST(PromptRecord, StoredFormWritesOnlyPresentFiniteValues) {
    auto r = record(Agent::cursor, true, PromptFeatures{7, 1, false, true, sketchText({{10, 7}})});
    r.setPrev(12.5);
    r.setP(0.25);
    r.setReason(DecisionReason::hold(HoldKind::locked));
    r.setY45(false);
    r.setDur(30);
    json stored = r;
    // The sketch is not written. Reading rebuilds it from v, which is why the record read back has
    // the same sketch and inputs.
    EXPECT_FALSE(stored.contains("vote"));
    EXPECT_FALSE(stored.contains("sketch"));
    EXPECT_EQ(stored["reason"], "hold.locked");
    EXPECT_EQ(stored["head"], "timing45");
    auto back = stored.get<PromptRecord>();
    EXPECT_EQ(back, r);
    EXPECT_EQ(back.sketch(), r.sketch());
    EXPECT_EQ(back.inputs(), r.inputs());

    // JSON has no NaN or infinity, so a key with such a value is left out. For p, which has a
    // default, the record then reads back as 0.
    r.setVote(std::nan(""));
    r.setP0(INFINITY);
    r.setGap(-INFINITY);
    r.setP(std::nan(""));
    r.setDur(std::nan(""));
    r.setPrev(INFINITY);
    json nonFinite = r;
    for (const char* key : {"vote", "p0", "gap", "p", "dur", "prev"}) EXPECT_FALSE(nonFinite.contains(key)) << key;
    EXPECT_EQ(nonFinite.get<PromptRecord>().p(), 0);
    EXPECT_NE(nonFinite.dump().find("\"id\""), std::string::npos);
}

TEST(PromptRecord, ReadingFillsDefaultsAndRejectsMistypedKeys) {
    auto minimal = storedRecord(3).get<PromptRecord>();
    EXPECT_EQ(minimal.id(), 3);
    EXPECT_EQ(minimal.t(), Date{100.5});
    EXPECT_FALSE(minimal.inHours());
    EXPECT_TRUE(minimal.first());
    EXPECT_EQ(minimal.p(), 0);
    EXPECT_EQ(minimal.head(), ModelHead::timing45);
    EXPECT_EQ(minimal.reason(), DecisionReason(DecisionReason::Case::bar));
    EXPECT_FALSE(minimal.prev() || minimal.w() || minimal.v() || minimal.y45() || minimal.trained());
    // A null key reads the same as a missing one.
    EXPECT_EQ(storedRecord(3, {{"vote", nullptr}, {"w", nullptr}}).get<PromptRecord>(), minimal);
    EXPECT_EQ(storedRecord(3, {{"reason", "hold.mic"}}).get<PromptRecord>().reason(),
              DecisionReason::hold(HoldKind::mic));
    // Text that is no sketch is kept in v and merely gives no sketch, whereas a v that isn't text
    // at all is refused in the list below.
    auto badSketch = storedRecord(3, {{"v", "short"}}).get<PromptRecord>();
    EXPECT_EQ(badSketch.v(), "short");
    EXPECT_FALSE(badSketch.sketch());

    // The first three lack a required key; the others have one key of the wrong type or with an
    // unknown name.
    const json bad[] = {
        json{{"t", 1}, {"agent", "codex"}},
        json{{"id", 1}, {"agent", "codex"}},
        json{{"id", 1}, {"t", 1}},
        json{{"id", "1"}, {"t", 1}, {"agent", "codex"}},
        storedRecord(1, {{"agent", "Codex"}}),
        storedRecord(1, {{"head", "full"}}),
        storedRecord(1, {{"reason", "hold.later"}}),
        storedRecord(1, {{"w", 1.5}}),
        storedRecord(1, {{"q", 1}}),
        storedRecord(1, {{"vote", "0.5"}}),
        storedRecord(1, {{"first", "yes"}}),
        storedRecord(1, {{"v", 5}}),
    };
    for (const auto& b : bad) EXPECT_THROW(b.get<PromptRecord>(), DecodingError) << b.dump();
}

TEST(PromptRing, AppendNumbersTrimsAndFindsByID) {
    PromptRing ring;
    EXPECT_EQ(ring.append(record()), 0);
    EXPECT_EQ(ring.append(record()), 1);
    EXPECT_EQ(ring.append(record()), 2);
    EXPECT_EQ(ring.nextID(), 3);
    // Fills the ring to its 800 records, ids 0 to 799. The next append gets id 800 and pushes out
    // id 0, so id 1 is now at place 0.
    for (int i = 3; i < 800; ++i) ring.append(record());
    EXPECT_EQ(ring.append(record()), 800);
    EXPECT_EQ(ring.records().size(), 800u);
    EXPECT_EQ(ring.index(0), std::nullopt);
    EXPECT_EQ(ring.index(1), 0u);
    EXPECT_EQ(ring.index(800), 799u);
    EXPECT_EQ(ring.index(801), std::nullopt);
    // Taking the oldest id, 1, from INT64_MIN would overflow, yet the lookup must still answer
    // nullopt.
    EXPECT_EQ(ring.index(INT64_MIN), std::nullopt);
    EXPECT_EQ(ring.record(5)->id(), 5);
    EXPECT_FALSE(ring.record(0));
    EXPECT_EQ(PromptRing().index(0), std::nullopt);

    ring.update(7, [](PromptRecord& r) { r.setY45(true); r.setGap(5); });
    EXPECT_EQ(ring.record(7)->y45(), true);
    EXPECT_NE(ring.record(7)->inputs(), ring.record(8)->inputs());
    auto before = ring;
    // Id 0 has been pushed out and 801 is not yet given, so both updates must leave the ring as it
    // was.
    ring.update(0, [](PromptRecord& r) { r.setY45(true); });
    ring.update(801, [](PromptRecord& r) { r.setY45(true); });
    EXPECT_EQ(ring, before);

    // A copy of a full ring goes on past the original alone, oldest first in its stored form too.
    auto copy = ring;
    // The copy gives out ids 801 to 1800 and keeps the last 800, from 1001 on. Id 1400 is
    // therefore at 1400 - 1001 = 399.
    for (int i = 0; i < 1000; ++i) copy.append(record());
    EXPECT_EQ(ring, before);
    EXPECT_EQ(copy.records().front().id(), 1001);
    EXPECT_EQ(copy.records().back().id(), 1800);
    EXPECT_EQ(copy.index(1400), 399u);
    const json stored = copy;
    EXPECT_EQ(stored["records"].front()["id"], 1001);
    EXPECT_EQ(stored["records"].back()["id"], 1800);
    EXPECT_EQ(stored.get<PromptRing>(), copy);
}

TEST(PromptRing, ReadingSortsKeepsTheNewestAndRenumbers) {
    auto read = [](const json& j) { return j.get<PromptRing>(); };
    auto two = json::array({storedRecord(10), storedRecord(11)});
    // A stored nextID that is behind the records gives way to the last id plus one, here 11 + 1.
    EXPECT_EQ(read({{"records", two}, {"nextID", 5}}).nextID(), 12);
    auto ahead = read({{"records", two}, {"nextID", 100}});
    EXPECT_EQ(ahead.nextID(), 100);
    // With records present, append numbers on from the last of them rather than from the stored
    // 100, which keeps the ids free of gaps.
    EXPECT_EQ(ahead.append(record()), 12);
    EXPECT_EQ(ahead.nextID(), 13);

    // Ids 7, 3, 3, 9 are sorted, then renumbered upwards from the lowest as 3, 4, 5, 6. The p
    // values show that the two records with id 3 both survive, in their stored order.
    auto mixed = read({{"records", json::array({storedRecord(7, {{"p", 0.7}}), storedRecord(3, {{"p", 0.31}}),
                                                 storedRecord(3, {{"p", 0.32}}), storedRecord(9, {{"p", 0.9}})})}});
    EXPECT_EQ(ids(mixed), (std::vector<std::int64_t>{3, 4, 5, 6}));
    std::vector<double> ps;
    for (const auto& r : mixed.records()) ps.push_back(r.p());
    EXPECT_EQ(ps, (std::vector<double>{0.31, 0.32, 0.7, 0.9}));
    EXPECT_EQ(mixed.nextID(), 7);

    auto many = json::array();
    // Even ids 0 to 1998, newest first. The oldest 200 (0 to 398) go, and the rest are renumbered
    // from 400, so the last becomes 400 + 799 = 1199.
    for (int i = 999; i >= 0; --i) many.push_back(storedRecord(i * 2));
    auto kept = read({{"records", many}});
    EXPECT_EQ(kept.records().size(), 800u);
    EXPECT_EQ(kept.records().front().id(), 400);
    EXPECT_EQ(kept.records().back().id(), 1199);

    auto empty = read(json::object());
    EXPECT_TRUE(empty.records().empty());
    EXPECT_EQ(empty.nextID(), 0);
    EXPECT_EQ(empty.append(record()), 0);
    // With no records to number on from, the stored nextID is what append uses.
    EXPECT_EQ(read({{"nextID", 42}}).append(record()), 42);

    // One bad record fails the whole read; it isn't skipped.
    EXPECT_THROW(read({{"records", json::array({storedRecord(1), storedRecord(2, {{"reason", "x"}})})}}),
                 DecodingError);
    // The highest int64 leaves no room for a following id, so it is refused both as a record's id
    // and as nextID.
    EXPECT_THROW(read({{"records", json::array({storedRecord(INT64_MAX)})}}), DecodingError);
    EXPECT_THROW(read({{"nextID", INT64_MAX}}), DecodingError);
    EXPECT_THROW(read({{"nextID", "1"}}), DecodingError);
    EXPECT_THROW(read({{"records", json::object()}}), DecodingError);
}

TEST(PromptRing, WritesAndReadsBackAndClearsPromptFields) {
    PromptRing ring;
    for (int i = 0; i < 3; ++i) {
        auto r = record(Agent::copilot, i == 0, PromptFeatures{i, 1, false, false, sketchText({{i, 1}})});
        r.setVote(0.4);
        r.setP0(0.5);
        ring.append(r);
    }
    json stored = ring;
    EXPECT_EQ(stored["nextID"], 3);
    EXPECT_EQ(stored["records"].size(), 3u);
    auto back = stored.get<PromptRing>();
    EXPECT_EQ(back, ring);
    // Rebuilt from v, since a stored record has no sketch key.
    EXPECT_EQ(back.records()[2].sketch(), ring.records()[2].sketch());

    // The drops work in place, so each is tried on a fresh copy of the ring.
    auto old = ring;
    old.dropOldSketches();
    for (const auto& r : old.records()) {
        EXPECT_FALSE(r.v() || r.sketch());
        EXPECT_EQ(r.vote(), 0.4);
    }
    auto dropped = ring;
    dropped.dropSketches();
    for (const auto& r : dropped.records()) EXPECT_FALSE(r.vote() || r.p0() || r.v());
    auto stripped = ring;
    stripped.stripPromptFeatures();
    for (const auto& r : stripped.records()) EXPECT_FALSE(r.hasFeatures());
}
