/*
 * Runs lists of row results through ExercisePicker::recordRow and compares the feedback state left
 * at the end. The state reads as the streak of unanswered rows, the day, and the number of rows on
 * that day. An answer sets the streak back to zero, while a new day restarts only the row count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BrevoraCore/Picker/ExercisePicker.hpp"

using namespace brevora;

namespace {
const LogicalDay day(2026, 5, 6);

struct RowCase {
    const char* name;
    PickerState::FeedbackState before;
    // Each row has its own day, so one case can cross midnight: an unanswered row, then an
    // unanswered and an answered one on the next day, take the streak through 1, 2, 0 and the row
    // count through 1, 1, 2.
    std::vector<std::pair<RowResult, LogicalDay>> rows;
    PickerState::FeedbackState after;
};
} // namespace

TEST(RecordRow, CountsRowsPerDayAndTheUnansweredStreak) {
    const auto none = RowResult::noAnswer();
    const auto easy = RowResult::answered(Rating::tooEasy);
    const auto hard = RowResult::answered(Rating::tooHard);
    const std::vector<RowCase> cases{
        {"three unanswered then an answer", {}, {{none, day}, {none, day}, {none, day}, {easy, day}}, {0, day, 4}},
        {"unanswered rows lengthen the streak", {}, {{none, day}, {none, day}}, {2, day, 2}},
        {"a released row counts but keeps the streak", {2, day, 2}, {{RowResult::released(), day}}, {2, day, 3}},
        {"a timed-out row counts but keeps the streak",
         {1, day, 1},
         {{RowResult::timedOutWithAssistiveTech(), day}},
         {1, day, 2}},
        {"a row never offered changes nothing", {3, day, 5}, {{RowResult::notOffered(), day}}, {3, day, 5}},
        {"a new day starts the count at one and keeps the streak",
         {2, day.previous(), 6},
         {{none, day}},
         {3, day, 1}},
        {"no earlier day at all", {}, {{hard, day}}, {0, day, 1}},
        {"rows of two days in turn", {}, {{none, day}, {none, day.next()}, {hard, day.next()}}, {0, day.next(), 2}},
    };
    for (const auto& c : cases) {
        auto feedback = c.before;
        for (const auto& [row, on] : c.rows) ExercisePicker::recordRow(row, on, feedback);
        EXPECT_EQ(feedback, c.after) << c.name;
    }
}
