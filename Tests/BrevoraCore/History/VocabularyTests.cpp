/*
 * Pins the small vocabulary types shared by the records: what each outcome and row result counts
 * as, and the exact words or objects they are stored as. The tables hold one row per value with
 * the expected answer of each query, and the same loop also round-trips the value through json.
 * The remaining tests feed in malformed input, where the type must throw DecodingError, in some
 * cases with a fixed message, and check the texts shown to the user.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/Acknowledgement.hpp"
#include "BrevoraCore/Glossary/Outcome.hpp"
#include "BrevoraCore/Glossary/RowResult.hpp"
#include "BrevoraCore/Support/Error.hpp"

using namespace brevora;
using nlohmann::json;

namespace {
// The second argument serves only to name the type to decode. A value that decodes gives
// "(decoded)", which matches no expected message, so an accepted bad input fails the comparison.
std::string decodingMessage(const json& value, auto type) {
    try {
        (void)value.get<decltype(type)>();
    } catch (const DecodingError& error) {
        return error.what();
    }
    return "(decoded)";
}
} // namespace

TEST(Outcome, TruthTable) {
    struct Row {
        Outcome outcome;
        bool completed, defer, decision, slot;
    };
    // The four answers are independent. Ending hurt or too hard still counts as completed; a
    // deferral is a decision but uses no slot; a timeout or a drop uses a slot without being a
    // decision; a release counts as nothing.
    const Row rows[] = {
        {Outcome::completed, true, false, true, true},      {Outcome::completedHurt, true, false, true, true},
        {Outcome::endedTooHard, true, false, true, true},   {Outcome::deferred, false, true, true, false},
        {Outcome::released, false, false, false, false},    {Outcome::timedOut, false, false, false, true},
        {Outcome::dropped, false, false, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(rawValue(r.outcome)));
        EXPECT_EQ(countsAsCompleted(r.outcome), r.completed);
        EXPECT_EQ(isDefer(r.outcome), r.defer);
        EXPECT_EQ(isDecision(r.outcome), r.decision);
        EXPECT_EQ(usesSlot(r.outcome), r.slot);
        EXPECT_EQ(json(r.outcome).get<Outcome>(), r.outcome);
    }
    // Stored words are matched with their letter case.
    EXPECT_THROW((void)json("Completed").get<Outcome>(), DecodingError);
}

TEST(RowResult, TruthTableAndStoredForm) {
    struct Row {
        RowResult row;
        const char* stored;
        bool offered, unanswered, autoStep;
        std::optional<Rating> rating;
    };
    // Only noAnswer counts as unanswered, although two other offered rows also lack a rating. In
    // these rows the auto step counts exactly the results without a rating, including a row that
    // was never offered.
    const Row rows[] = {
        {RowResult::notOffered(), "notOffered", false, false, true, std::nullopt},
        {RowResult::answered(Rating::justRight), "justRight", true, false, false, Rating::justRight},
        {RowResult::answered(Rating::tooHard), "tooHard", true, false, false, Rating::tooHard},
        {RowResult::noAnswer(), "noAnswer", true, true, true, std::nullopt},
        {RowResult::timedOutWithAssistiveTech(), "timedOutWithAssistiveTech", true, false, true, std::nullopt},
        {RowResult::released(), "released", true, false, true, std::nullopt},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        EXPECT_EQ(r.row.wasOffered(), r.offered);
        EXPECT_EQ(r.row.countsAsUnanswered(), r.unanswered);
        EXPECT_EQ(r.row.countsForAutoStep(), r.autoStep);
        EXPECT_EQ(r.row.rating(), r.rating);
        EXPECT_EQ(json(r.row), json(r.stored));
        EXPECT_EQ(json(r.stored).get<RowResult>(), r.row);
    }
    // An answer is stored as its rating, so the word "answered" itself is not a valid stored form.
    for (const char* bad : {"answered", "", "NoAnswer", "justright"})
        EXPECT_EQ(decodingMessage(json(bad), RowResult{}), std::string("Unknown row result ") + bad);
    EXPECT_THROW((void)json(3).get<RowResult>(), DecodingError);
}

TEST(Acknowledgement, OneKeyObjectForm) {
    // The single key names the case. A case that carries a value puts it under "_0", and one
    // without a value stores an empty object.
    EXPECT_EQ(json(Acknowledgement::carefulWith(Joint::knees)), json::parse(R"({"carefulWith":{"_0":"knees"}})"));
    EXPECT_EQ(json(Acknowledgement::hidden()), json::parse(R"({"hidden":{}})"));
    for (const auto& a : {Acknowledgement::easierNextTime(), Acknowledgement::harderNextTime(),
                          Acknowledgement::gentlerNextTime(), Acknowledgement::hidden(),
                          Acknowledgement::carefulWith(Joint::wrists), Acknowledgement::stopMessage()})
        EXPECT_EQ(json(a).get<Acknowledgement>(), a);
    // Unrecognised keys are not counted.
    EXPECT_EQ(json::parse(R"({"hidden":{},"x":1})").get<Acknowledgement>(), Acknowledgement::hidden());
    // No known key and two known keys fail with the same message; the unknown x adds nothing to
    // the count, so it alone amounts to zero.
    for (const char* bad : {R"({})", R"({"x":{}})", R"({"hidden":{},"stopMessage":{}})"})
        EXPECT_EQ(decodingMessage(json::parse(bad), Acknowledgement{}), "Invalid number of keys found, expected one.")
            << bad;
    // The key is right in both, but an unknown joint or a missing "_0" must still fail.
    EXPECT_THROW((void)json::parse(R"({"carefulWith":{"_0":"hips"}})").get<Acknowledgement>(), DecodingError);
    EXPECT_THROW((void)json::parse(R"({"carefulWith":{}})").get<Acknowledgement>(), DecodingError);
}

TEST(Acknowledgement, TextUsesStopMessageOnlyForItsCase) {
    EXPECT_EQ(Acknowledgement::stopMessage().text("Stop now."), "Stop now.");
    // An empty stop message is returned as it is, with no text put in its place.
    EXPECT_EQ(Acknowledgement::stopMessage().text(""), "");
    EXPECT_EQ(Acknowledgement::hidden().text("Stop now."), "Noted. That exercise is now hidden.");
    EXPECT_EQ(Acknowledgement::carefulWith(Joint::lowerBack).text(""),
              "Noted. Gentler on your lower back from now on.");
    EXPECT_EQ(label(Rating::tooEasy), "Too easy");
}
