/*
 * Answers questions about past days and presentations from two overlapping lists: the day
 * counters, which pruneDays trims, and the exercise log, which nothing here trims. Whether a day
 * was offered is therefore asked of both, and a day found in both counts once. The constructor and
 * setDay sort the days, and the queries for the last few days rely on that order. The beforeDay
 * bound leaves out that day itself. Some queries scan the whole log, while the picker ones use the
 * bounded walk.
 */
#include "BrevoraCore/History/History.hpp"

#include <algorithm>
#include <unordered_set>

#include "BrevoraCore/Support/StrictJSON.hpp"

namespace brevora {

namespace {
bool before(LogicalDay a, LogicalDay b) { return a.ordinal() < b.ordinal(); }

// The sort is stable, so records that share a day keep their given order, and day() then returns
// the first of them.
void sortDays(std::vector<DayRecord>& days) {
    std::stable_sort(days.begin(), days.end(), [](const DayRecord& a, const DayRecord& b) { return before(a.day, b.day); });
}

// Cuts from the front, so an ascending list keeps its newest n entries. A shorter list comes back
// whole, and a zero or negative n gives an empty one.
template <class T>
std::vector<T> lastOf(std::vector<T> list, int n) {
    const auto keep = static_cast<std::size_t>(std::max(n, 0));
    if (list.size() > keep) list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(keep));
    return list;
}
} // namespace

History::History(std::vector<ExerciseRecord> exercises, std::vector<DayRecord> days)
    : exercises(std::move(exercises)), days(std::move(days)) {
    sortDays(this->days);
}

// Replacing in place needs no sort because the day is unchanged. A new day may be earlier than
// those already held, so it is sorted in.
void History::setDay(DayRecord record) {
    for (auto& existing : days)
        if (existing.day == record.day) {
            existing = std::move(record);
            return;
        }
    days.push_back(std::move(record));
    sortDays(days);
}

// Today is one of the 60 days: with today at ordinal 100, ordinal 41 stays (59 back) and 40 goes
// (60 back). Days later than today give a negative difference and stay.
void History::pruneDays(LogicalDay today) {
    std::erase_if(days, [&](const DayRecord& r) { return today.ordinal() - r.day.ordinal() >= dayLogLength; });
}

// The pointer leads into the days vector, so setDay or pruneDays can invalidate it. Null means the
// day has no record.
const DayRecord* History::day(LogicalDay d) const {
    for (const auto& r : days)
        if (r.day == d) return &r;
    return nullptr;
}

std::vector<DayRecord> History::agentDays(int last, LogicalDay beforeDay) const {
    std::vector<DayRecord> result;
    for (const auto& r : days)
        if (before(r.day, beforeDay) && r.isAgentDay()) result.push_back(r);
    return lastOf(std::move(result), last);
}

std::vector<DayRecord> History::offeredDayRecords(int last, LogicalDay beforeDay) const {
    std::vector<DayRecord> result;
    for (const auto& r : days)
        if (before(r.day, beforeDay) && r.offered) result.push_back(r);
    return lastOf(std::move(result), last);
}

// The map keyed by ordinal both removes duplicates and sorts. The exercise log adds offered days
// whose counters have already been pruned.
std::vector<LogicalDay> History::offeredDays() const {
    std::map<std::int64_t, LogicalDay> found;
    for (const auto& r : days)
        if (r.offered) found.emplace(r.day.ordinal(), r.day);
    for (const auto& r : exercises)
        if (r.presentedByEngine) found.emplace(r.day.ordinal(), r.day);
    std::vector<LogicalDay> result;
    for (const auto& [ordinal, d] : found) result.push_back(d);
    return result;
}

std::vector<LogicalDay> History::offeredDays(int last, LogicalDay beforeDay) const {
    auto all = offeredDays();
    std::erase_if(all, [&](LogicalDay d) { return !before(d, beforeDay); });
    return lastOf(std::move(all), last);
}

// Stops as soon as upTo different days are found, which spares reading the rest of a long log.
int History::offeredDayCount(LogicalDay beforeDay, int upTo) const {
    std::unordered_set<LogicalDay> found;
    for (const auto& r : days)
        if (r.offered && before(r.day, beforeDay)) {
            found.insert(r.day);
            if (static_cast<int>(found.size()) >= upTo) return upTo;
        }
    for (const auto& r : exercises)
        if (r.presentedByEngine && before(r.day, beforeDay)) {
            found.insert(r.day);
            if (static_cast<int>(found.size()) >= upTo) return upTo;
        }
    return static_cast<int>(found.size());
}

int History::offeredDayCount(LogicalDay after, LogicalDay beforeDay) const {
    std::unordered_set<LogicalDay> found;
    for (const auto& r : days)
        if (r.offered && before(after, r.day) && before(r.day, beforeDay)) found.insert(r.day);
    // The test looks only at the lower bound. Records on or after beforeDay thus count as hits and
    // reset the misses, so a long newer tail can't end the walk before it reaches the wanted
    // range.
    walk([&](const ExerciseRecord& r) { return before(after, r.day); },
         [&](const ExerciseRecord& r) {
             if (r.presentedByEngine && before(r.day, beforeDay)) found.insert(r.day);
         });
    return static_cast<int>(found.size());
}

// Each list is read from its end up to the first match, and the later of the two days wins. This
// takes both lists to be in day order.
std::optional<LogicalDay> History::lastOfferedDay(LogicalDay beforeDay) const {
    std::optional<LogicalDay> fromDays;
    for (auto it = days.rbegin(); it != days.rend(); ++it)
        if (it->offered && before(it->day, beforeDay)) {
            fromDays = it->day;
            break;
        }
    std::optional<LogicalDay> fromExercises;
    for (auto it = exercises.rbegin(); it != exercises.rend(); ++it)
        if (it->presentedByEngine && before(it->day, beforeDay)) {
            fromExercises = it->day;
            break;
        }
    if (!fromDays) return fromExercises;
    if (!fromExercises) return fromDays;
    return before(*fromDays, *fromExercises) ? fromExercises : fromDays;
}

std::vector<ExerciseRecord> History::exercisesOn(LogicalDay d) const {
    std::vector<ExerciseRecord> result;
    for (const auto& r : exercises)
        if (r.day == d) result.push_back(r);
    return result;
}

// Reads the whole log, unlike pickerMovesSeen, and includes moves that were swapped away.
std::set<MoveID> History::movesSeen(LogicalDay d) const {
    std::set<MoveID> result;
    for (const auto& r : exercises)
        if (r.day == d)
            for (auto& move : r.movesShown()) result.insert(std::move(move));
    return result;
}

int History::completed(LogicalDay d) const {
    return static_cast<int>(std::count_if(exercises.begin(), exercises.end(), [&](const ExerciseRecord& r) {
        return r.day == d && r.presentedByEngine && countsAsCompleted(r.outcome);
    }));
}

std::set<VersionID> History::pickerVersionsSeen(LogicalDay d) const {
    std::set<VersionID> result;
    walk([&](const ExerciseRecord& r) { return r.day == d; },
         [&](const ExerciseRecord& r) {
             for (const auto& swap : r.swaps) result.insert(swap.from);
             result.insert(r.version);
         });
    return result;
}

std::set<MoveID> History::pickerMovesSeen(LogicalDay d) const {
    std::set<MoveID> result;
    walk([&](const ExerciseRecord& r) { return r.day == d; },
         [&](const ExerciseRecord& r) {
             for (const auto& swap : r.swaps) result.insert(swap.fromMove);
             result.insert(r.move);
         });
    return result;
}

bool History::hasPresentation(LogicalDay d) const {
    bool found = false;
    // Once found is set, the test fails for older records, so the walk ends after at most 32 more.
    walk([&](const ExerciseRecord& r) { return !found && r.day == d; }, [&](const ExerciseRecord&) { found = true; });
    return found;
}

History::AreaCounts History::areaCounts(std::optional<Date> since, int limit) const {
    AreaCounts result;
    int ageMisses = 0;
    for (auto it = exercises.rbegin(); it != exercises.rend(); ++it) {
        // An old record is skipped, not taken as the end, so one out of place does not hide recent
        // ones behind it. After 31 in a row the next old one ends the loop.
        if (since && it->presentedAt < *since) {
            if (ageMisses == walkMisses) break;
            ++ageMisses;
            continue;
        }
        ageMisses = 0;
        if (!countsAsCompleted(it->outcome) || !it->area) continue;
        result.counts[*it->area] += 1;
        result.total += 1;
        if (result.total >= limit) break;
    }
    return result;
}

// Points into the exercise log, so a later append can invalidate it. Only the final move is
// compared, so a move that was swapped away does not match.
const ExerciseRecord* History::lastEngineCompletion(const MoveID& move) const {
    for (auto it = exercises.rbegin(); it != exercises.rend(); ++it)
        if (it->move == move && it->presentedByEngine && countsAsCompleted(it->outcome)) return &*it;
    return nullptr;
}

// Counts first-run presentations too, which completed() leaves out.
int History::lifetimeCompleted() const {
    return static_cast<int>(
        std::count_if(exercises.begin(), exercises.end(), [](const ExerciseRecord& r) { return countsAsCompleted(r.outcome); }));
}

int History::completedInWeek(LogicalDay d, const Calendar& calendar) const {
    const auto w = static_cast<std::int64_t>(d.weekday());
    const std::int64_t f = calendar.firstWeekday();
    // Adding 7 keeps the remainder from going negative. With weekday 1 and first weekday 2 it
    // gives (1 - 2 + 7) % 7 = 6, so the week began six days before d.
    const std::int64_t start = d.ordinal() - ((w - f + 7) % 7);
    return static_cast<int>(std::count_if(exercises.begin(), exercises.end(), [&](const ExerciseRecord& r) {
        return r.day.ordinal() >= start && r.day.ordinal() < start + 7 && countsAsCompleted(r.outcome);
    }));
}

void to_json(nlohmann::json& json, const History& history) {
    json = nlohmann::json::object();
    json["exercises"] = history.exercises;
    json["days"] = history.days;
}

void from_json(const nlohmann::json& json, History& history) {
    using namespace strict;
    requireObject(json, "History");
    // Filled apart from the target, so a throw on a bad entry leaves history as it was.
    History h;
    h.exercises = at("exercises", [&] {
        const auto it = json.find("exercises");
        if (it == json.end()) throw DecodingError("No value associated with key exercises");
        if (!it->is_array()) throw DecodingError("Expected to decode Array but found " + describe(*it) + " instead");
        std::vector<ExerciseRecord> list;
        for (std::size_t i = 0; i < it->size(); ++i)
            list.push_back(at("[" + std::to_string(i) + "]", [&] { return (*it)[i].get<ExerciseRecord>(); }));
        return list;
    });
    h.days = at("days", [&] {
        const auto it = json.find("days");
        if (it == json.end()) throw DecodingError("No value associated with key days");
        if (!it->is_array()) throw DecodingError("Expected to decode Array but found " + describe(*it) + " instead");
        std::vector<DayRecord> list;
        for (std::size_t i = 0; i < it->size(); ++i)
            list.push_back(at("[" + std::to_string(i) + "]", [&] { return (*it)[i].get<DayRecord>(); }));
        return list;
    });
    history = std::move(h);
}

} // namespace brevora
