#include "BrevoraCore/Picker/ExercisePicker.hpp"

namespace brevora {

void ExercisePicker::recordRow(const RowResult& row, LogicalDay on, PickerState::FeedbackState& feedback) {
    if (row.kind == RowResult::Kind::notOffered) return;
    if (feedback.rowsDay == on) {
        ++feedback.rowsToday;
    } else {
        feedback.rowsDay = on;
        feedback.rowsToday = 1;
    }
    switch (row.kind) {
    case RowResult::Kind::noAnswer: ++feedback.unansweredStreak; break;
    case RowResult::Kind::answered: feedback.unansweredStreak = 0; break;
    // Rows the user could not answer neither lengthen nor break the streak.
    case RowResult::Kind::timedOutWithAssistiveTech:
    case RowResult::Kind::released:
    case RowResult::Kind::notOffered: break;
    }
}

} // namespace brevora
