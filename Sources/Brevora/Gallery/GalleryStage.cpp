/*
 * Gives gallery scenes their time and their data: a clock moved by hand, sessions that run on it,
 * and an engine state filled in as if the week were under way. A session's callbacks hold the
 * stage and read its fields at each call, so the fixed answers can change under a live session.
 * The engine state needs no stage: it comes from the catalogue, calendar and moment passed in, and
 * its slots for today and its history records are made from the same cards so that they agree.
 */
#include "Brevora/Gallery/GalleryStage.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "Brevora/Gallery/GalleryOptions.hpp"
#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Day/LogicalDay.hpp"
#include "BrevoraCore/Engine/EngineState.hpp"
#include "BrevoraCore/Support/Calendar.hpp"

namespace brevora {

namespace {

// Order matters: the first two that the catalogue has become today's exercises. Ids it lacks are
// skipped.
constexpr std::array<const char*, 6> stagedVersions{"chin-tucks",     "push-up-desk", "squat-chair",
                                                    "hip-hinge-desk", "wall-slides",  "calf-raises"};

ExerciseRecord completed(const ExerciseCard& card, Date at, LogicalDay day, int slot, const Catalogue& catalogue) {
    return ExerciseRecord(card, at, day, slot, Outcome::completed, {}, RowResult::notOffered(),
                          catalogue.catalogVersion());
}

// Midnight of the first day of the calendar's week that holds `now`; `now` when the calendar cannot place it.
Date weekStart(const Calendar& calendar, Date now) {
    const auto parts = calendar.components(now);
    if (!parts) return now;
    // C++ keeps the sign of a remainder, hence the added 7: weekday 1 in a week that starts on 2
    // gives -1, then 6 days back.
    const int back = ((parts->weekday - calendar.firstWeekday()) % 7 + 7) % 7;
    return calendar.date(parts->year, parts->month, parts->day - back, 0, 0, 0).value_or(now);
}

} // namespace

void GalleryStage::advance(double seconds) {
    const auto milliseconds = GalleryOptions::wholeMilliseconds(seconds, false).value_or(0);
    clock->advance(double(milliseconds) / 1000);
}

std::shared_ptr<ExerciseSession> GalleryStage::session(const ExerciseCard& card, int completedBefore,
                                                        std::optional<int> lifetime, bool agentWorking) {
    auto session = ExerciseSession::make({.card = card,
                                          .completedBefore = completedBefore,
                                          .lifetimeCompletedBefore = lifetime,
                                          .agentWorking = agentWorking},
                                         clock);
    // Works only on a stage already owned by a shared pointer, which make() ensures.
    const auto stage = shared_from_this();
    session->onSwap = [stage](SwapReason) { return stage->swapResult; };
    session->onOutcome = [stage](const SessionEnding&) { return stage->endResult; };
    session->stepUpEarned = [stage](const ExerciseCard&) { return stage->stepUp; };
    session->snoozeForecast = [stage](Date) {
        return stage->snoozePauses ? SnoozeCopy::paused(pausedUntil) : SnoozeCopy::nextPrompt();
    };
    return session;
}

EngineState GalleryStage::stateWithTwoDone(const Catalogue& catalogue, const Calendar& calendar, Date now) {
    EngineState state = EngineState::fresh();
    std::vector<ExerciseCard> cards;
    for (const char* id : stagedVersions) {
        if (const Version* version = catalogue.version(VersionID(id)))
            cards.push_back(catalogue.card(*version, DoseTarget{}, CueContext{}));
    }
    // The loop below indexes the first two cards, and the remainder further down needs a size
    // above zero.
    if (cards.size() < 2) return state;

    const LogicalDay today(now, calendar);
    state.today.day = today;
    for (int slotID = 1; slotID <= 2; ++slotID) {
        const ExerciseCard& card = cards[std::size_t(slotID - 1)];
        TodayState::Slot slot(slotID, TodayState::Slot::Kind::engine, card);
        slot.status = TodayState::Slot::Status::completed;
        slot.firstDecision = TodayState::Slot::Decision::completion;
        state.today.slots.push_back(std::move(slot));
        // Slot 1 is the earlier one, so lastPresentationStart ends on slot 2's time.
        const Date at = now - (slotID == 1 ? 6000 : 3000);
        state.today.presentationStarts.push_back(at);
        state.today.lastPresentationStart = at;
        state.history.append(completed(card, at, today, slotID, catalogue));
    }
    state.today.lastSlotID = 2;

    // A week that starts at midnight begins on the logical day before, which therefore counts as one of its days.
    const LogicalDay weekBegan(weekStart(calendar, now), calendar);
    // On a Wednesday afternoon in a week that starts on Monday, the week begins on logical Sunday,
    // so this is 3 and Sunday, Monday and Tuesday each get a record.
    const auto earlier = std::max<std::int64_t>(0, today.ordinal() - weekBegan.ordinal());
    for (std::int64_t k = earlier; k >= 1; --k) {
        // With six cards, k of 3, 2 and 1 picks indexes 3, 2 and 1; neighbouring days differ
        // because there are at least two cards.
        const ExerciseCard& card = cards[std::size_t(k) % cards.size()];
        state.history.append(completed(card, now - double(k) * 86400, today.adding(-k), 1, catalogue));
    }
    return state;
}

} // namespace brevora
