#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "BrevoraCore/Picker/RandomSource.hpp"
#include "EntryPointsFixture.hpp"
#include "Tests/Support/GoldenFile.hpp"

using namespace brevora;
using namespace brevora::testing;

// A fixed run of the picker's entry points over the fixture library under a seeded generator, written one line per
// call and compared with the checked-in transcript. After a deliberate change of the picker's choices, run this
// test with BREVORA_REGENERATE_GOLDEN=1 to rewrite Tests/Fixtures/Picker/transcript.txt from the run, and read
// the new transcript line by line before checking it in.

namespace {

const char* const transcriptFile = "Picker/transcript.txt";

// The fixture's library with tuning that lets every kind of level change happen within a few days.
Catalogue transcriptCatalogue() {
    const auto base = pickerCatalogue();
    auto rules = base.rules();
    auto& adaptation = rules.adaptation;
    adaptation.firstRatedAppearancesDoubleStep = 2;
    adaptation.autoStep.inRange.reps = {2, 1};
    adaptation.autoStep.stageOrRung = {3, 3, 2};
    adaptation.tooHardHoldOfferedDays = 2;
    adaptation.itHurts.firstEverShowsStopMessage = true;
    adaptation.itHurts.autoCarefulWith = {2, 14};
    return makeCatalogue(base.moves(), base.versions(), rules);
}

template <class T>
std::string text(const std::optional<T>& value) {
    if (!value) return "-";
    if constexpr (std::is_same_v<T, int>) return std::to_string(*value);
    else return std::string(rawValue(*value));
}

std::string position(const std::optional<double>& value) {
    if (!value) return "-";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2f", *value);
    return buffer;
}

std::string describe(const std::optional<ExerciseCard>& card) {
    if (!card) return "no card";
    std::ostringstream out;
    out << card->version.rawValue << " stage " << card->dose.stage << " target " << text(card->dose.target);
    if (card->dose.isFirstRun) out << " first-run";
    if (card->storedLevel)
        out << " | level " << card->storedLevel->rung << "/" << card->storedLevel->stage << "/"
            << text(card->storedLevel->target);
    if (card->clamped) out << " clamped";
    out << " | area " << text(card->area) << " | feedback " << (card->offersFeedback ? "yes" : "no") << " check "
        << text(card->check);
    return out.str();
}

std::string describe(const std::optional<Acknowledgement>& acknowledgement) {
    if (!acknowledgement) return "no acknowledgement";
    std::string result(rawValue(acknowledgement->kind));
    if (acknowledgement->kind == Acknowledgement::Kind::carefulWith)
        result += "(" + std::string(rawValue(acknowledgement->joint)) + ")";
    return result;
}

std::string describe(const std::vector<SettingsChange>& changes) {
    std::string result;
    for (const auto& change : changes) {
        result += result.empty() ? " | changes " : ", ";
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, VersionID>) result += "hideVersion(" + value.rawValue + ")";
                else if constexpr (std::is_same_v<T, MoveID>) result += "hideMove(" + value.rawValue + ")";
                else result += "carefulWith(" + std::string(rawValue(value)) + ")";
            },
            change.payload());
    }
    return result;
}

// The row's stored form: the rating when answered.
std::string describe(const RowResult& row) { return nlohmann::json(row).get<std::string>(); }

// The engine's side of the run: it books every showing into the history, applies the settings changes and moves
// the clock half an hour per call.
struct Session {
    ExercisePicker picker{transcriptCatalogue()};
    EngineSettings settings = entrySettings();
    History history;
    PickerState state;
    SeededRandomSource random{20260506};
    LogicalDay day = entryToday;
    double hour = 5;
    int slot = 0;
    std::optional<ExerciseCard> showing;
    std::vector<ExerciseRecord::Swap> swaps;
    Date presentedAt;
    std::vector<std::string> lines;

    Date tick() {
        hour += 0.5;
        return at(day, hour);
    }

    void show(const std::optional<ExerciseCard>& card, Date moment) {
        showing = card;
        swaps.clear();
        presentedAt = moment;
        ++slot;
    }

    void pick() {
        const Date moment = tick();
        const auto restartedBefore = state.countsRestartedAfter;
        const auto card = picker.pick(moment, settings, history, state, random);
        show(card, moment);
        std::string line = "pick -> " + describe(card);
        if (state.countsRestartedAfter != restartedBefore)
            line += " | counts restarted after " + state.countsRestartedAfter->key();
        lines.push_back(line);
    }

    // Without a card on screen there is nothing to re-offer, swap or end; the line says so.
    bool nothingShown(const std::string& call) {
        if (showing) return false;
        lines.push_back(call + " -> nothing on screen");
        return true;
    }

    void reoffer() {
        if (nothingShown("reoffer")) return;
        const Date moment = tick();
        const auto before = *showing;
        const auto card = picker.reoffer(before, moment, settings, history, state, random);
        show(card, moment);
        lines.push_back("reoffer " + before.version.rawValue + " -> " + describe(card));
    }

    void apply(const std::vector<SettingsChange>& changes, Date moment) {
        if (changes.empty()) return;
        const auto before = settings;
        for (const auto& change : changes) settings.user.apply(change, moment);
        picker.settingsChanged(before, settings, moment, state);
    }

    void swap(SwapReason reason) {
        if (nothingShown("swap " + std::string(rawValue(reason)))) return;
        const Date moment = tick();
        std::set<MoveID> swappedAway;
        for (const auto& earlier : swaps) swappedAway.insert(earlier.fromMove);
        const auto result = picker.swap(*showing, reason, swappedAway, moment, settings, history, state, random);
        lines.push_back("swap " + std::string(rawValue(reason)) + " " + showing->version.rawValue + " -> " +
                        describe(result.card) + " | " + describe(result.acknowledgement) +
                        describe(result.settingsChanges));
        apply(result.settingsChanges, moment);
        if (result.card) {
            swaps.push_back({showing->version, showing->move, reason});
            showing = result.card;
        }
    }

    // The row as the user would leave it: a card without the feedback row cannot be answered.
    void end(Outcome outcome, RowResult ifOffered) {
        if (nothingShown("ended " + std::string(rawValue(outcome)))) return;
        const RowResult row = showing->offersFeedback ? ifOffered : RowResult::notOffered();
        const Date moment = tick();
        history.append(ExerciseRecord(*showing, presentedAt, day, slot, outcome, swaps, row,
                                      picker.catalogue().catalogVersion()));
        const auto result = picker.ended(*showing, outcome, row, moment, settings, history, state);
        lines.push_back("ended " + std::string(rawValue(outcome)) + " " + describe(row) + " " +
                        showing->version.rawValue + " -> " + describe(result.acknowledgement) +
                        describe(result.settingsChanges) + " | " + family(showing->move));
        apply(result.settingsChanges, moment);
    }

    // The family as stored now: rung/stage/position and the unanswered completions counted towards a step.
    std::string family(const MoveID& move) const {
        const auto it = state.families.find(move);
        if (it == state.families.end()) return move.rawValue + " not stored";
        const auto& f = it->second;
        return move.rawValue + " now " + std::to_string(f.rung) + "/" + std::to_string(f.stage) + "/" +
               position(f.position) + " sinceStep " + std::to_string(f.sinceStep);
    }

    void startDay(int later = 1) {
        day = day.adding(later);
        hour = 5;
        picker.startDay(day, state);
        lines.push_back("startDay " + day.key());
    }

    void movesLeft() {
        const std::set<MoveID> on = showing ? std::set{showing->move} : std::set<MoveID>{};
        lines.push_back("movesLeftToday " +
                        std::to_string(picker.movesLeftToday(tick(), settings, history, state, on)));
    }
};

} // namespace

TEST(PickerTranscript, MatchesTheCheckedInRun) {
    Session run;
    run.lines.push_back(std::string("firstRunCard -> ") + describe(run.picker.firstRunCard(run.settings)));

    // Wednesday, the first day: answers, a swap for the place, an unclear swap that finds nothing, a deferral and
    // its re-offer.
    run.pick();
    run.end(Outcome::completed, RowResult::answered(Rating::justRight));
    run.pick();
    run.swap(SwapReason::cantDoItHere);
    run.end(Outcome::completed, RowResult::noAnswer());
    run.pick();
    run.end(Outcome::completed, RowResult::answered(Rating::tooEasy));
    run.pick();
    run.swap(SwapReason::unclear);
    run.end(Outcome::deferred, RowResult::notOffered());
    run.reoffer();
    run.end(Outcome::completed, RowResult::noAnswer());
    run.movesLeft();

    // A swap because it hurts makes the rest of the day gentle, until no gentle family is left.
    run.startDay();
    run.pick();
    run.swap(SwapReason::itHurts);
    run.end(Outcome::completed, RowResult::noAnswer());
    run.pick();
    run.end(Outcome::endedTooHard, RowResult::notOffered());
    run.pick();

    // A too-hard swap, a too-hard answer, then an ending that hurt.
    run.startDay();
    run.pick();
    run.swap(SwapReason::tooHard);
    run.end(Outcome::completed, RowResult::noAnswer());
    run.pick();
    run.end(Outcome::completed, RowResult::answered(Rating::tooHard));
    run.pick();
    run.end(Outcome::completedHurt, RowResult::notOffered());

    // Monday, past the first offered days: unanswered completions count towards automatic steps.
    run.startDay(3);
    for (int i = 0; i < 3; ++i) {
        run.pick();
        run.end(Outcome::completed, RowResult::noAnswer());
    }

    // Five working days away: the first pick restarts the counts, once.
    run.startDay(8);
    for (int i = 0; i < 2; ++i) {
        run.pick();
        run.end(Outcome::completed, RowResult::noAnswer());
    }
    run.movesLeft();

    expectMatchesGolden(run.lines, transcriptFile);
}
