/*
 * Checks the exercise overlay's gallery: its table of names, captions, looks and hovers, the
 * moment each state reaches, and how its cards are picked from a library. Driving a state takes a
 * fresh stage, moves that stage's clock on, and returns a session that the tests question without
 * moving time any further. Hand-made cards serve where the library doesn't matter, the shipped
 * library is loaded once for a fixture, and small libraries built in code cover the choice of
 * cards and its fallbacks. Both large tables are matched to the gallery by position, so a new
 * state has to be added at the same place in each.
 */
#include "Brevora/Gallery/OverlayGallery.hpp"
#include "Brevora/Gallery/Gallery.hpp"
#include "Brevora/Gallery/GalleryStage.hpp"
#include "Brevora/Overlay/Backdrop.hpp"
#include "Brevora/Overlay/OverlayCueMetrics.hpp"
#include "BrevoraCore/Session/Characters.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"
#include "Tests/Support/CatalogueTesting.hpp"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace brevora {
namespace {

using Cards = OverlayGallery::Cards;
using Phase = ExerciseSession::Phase;
using S = const ExerciseSession&;
using testing::makeCatalogue;
using testing::makeMove;
using testing::makeVersion;

// Uses one id for the version, the move, the title and the cue, so cards with different ids differ
// in each of them and a mixed-up card shows in any comparison.
ExerciseCard cardOf(const std::string& id, int seconds) {
    ExerciseCard card;
    card.version = VersionID(id);
    card.move = MoveID(id);
    card.title = id;
    card.cue = "Cue of " + id + ".";
    card.seconds = seconds;
    return card;
}

// Cards made by hand, for what does not depend on the library.
Cards handMade(int mainSeconds = 45) {
    Cards cards;
    cards.main = cardOf("main", mainSeconds);
    // Copied from main before the flag is set, so the two differ in offersFeedback alone, as they
    // must when taken from a real library.
    cards.feedback = cards.main;
    cards.feedback.offersFeedback = true;
    cards.easier = cardOf("easier", 30);
    cards.elsewhere = cardOf("elsewhere", 40);
    cards.gentle = cardOf("gentle", 50);
    cards.firstRun = cardOf("first-run", 25);
    // Marks the dose as a first run by hand, since these cards don't pass through a library that
    // would do so.
    cards.firstRun.dose.isFirstRun = true;
    cards.twoLineCue = cardOf("two-lines", 60);
    cards.longestCue = cardOf("longest", 70);
    cards.eachSide = cardOf("each-side", 80);
    return cards;
}

// What a drive leaves behind: the session to question and how far the clock was moved to get
// there.
struct Driven {
    std::shared_ptr<ExerciseSession> session;
    // Time since GalleryStage::start, kept as a whole number so that moments can be compared
    // exactly.
    long long milliseconds = 0;
};

// Makes a new stage for each call, so no time or events carry over from an earlier drive. The
// clock counts seconds in floating point; multiplying by 1000 and rounding turns a sum that lands
// a hair beside 41.4 into exactly 41400.
Driven drive(const OverlayGallery::Case& state) {
    const auto stage = GalleryStage::make();
    auto session = state.drive(*stage);
    return {session, std::llround((stage->clock->now() - GalleryStage::start) * 1000)};
}

// Allows a microsecond of floating-point error, far below the smallest step in the tables, which
// is 10 ms.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}
// How long ago, on the session's clock, something happened.
double ago(S s, std::optional<Date> at) {
    // An event that never happened gives -1. The expected ages are all positive, so a missing
    // event fails the comparison instead of dereferencing an empty optional.
    return at ? s.now() - *at : -1;
}

// Needs no library: names, captions, looks and hovers must come out the same for any cards, so
// hand-made ones are enough.
TEST(OverlayGallery, CatalogueIsTheGalleryTable) {
    // The wording is written out in full so that any change to a caption or to the order has to be
    // made here on purpose as well.
    const std::pair<const char*, const char*> table[] = {
        {"counting-start", "Counting: just appeared, … beside Done"},
        {"counting-half", "Counting: Done half full"},
        {"counting-late", "Counting: Done nearly full"},
        {"ready", "Ready: Done available"},
        {"ready-agent-done", "Ready early: Your agent is done"},
        {"first-run", "Onboarding's first exercise: no …"},
        {"no-agent", "Try one without a prompt: Hold [esc] to snooze"},
        {"cue-two-lines", "A cue just over one line: two balanced lines"},
        {"longest-cue", "The longest cue: wrapped within 460 pt"},
        {"switch-sides", "Each side, half way: Switch sides. in the cue's place"},
        {"focus-done", "Keyboard: the first Tab rings Done"},
        {"focus-more", "Keyboard: focus on … (raised)"},
        {"focus-esc-key", "Keyboard: focus on the esc key"},
        {"esc-self-running", "Return on the esc key: the fill runs by itself, 1.2 s in"},
        {"hover-more", "The pointer over … (raised)"},
        {"choosing-opening", "The … row opening, 0.1 s in"},
        {"choosing-opening-late", "The … row opening, 0.2 s in: ✕ sliding into place"},
        {"choosing", "Choosing: Can't do it here · Too hard · It hurts · I don't get it  ✕"},
        {"choosing-keyboard", "Opened from the keyboard: focus on the first reason"},
        {"choosing-keyboard-moved", "→ in the row: focus on Too hard"},
        {"choosing-focus-cancel", "← from the first reason wraps to ✕"},
        {"choosing-hover", "The pointer over Too hard"},
        {"choosing-closing", "✕: the row closing, 0.15 s in"},
        {"choosing-ready", "The … row while Done is available"},
        {"swap-picked", "Too hard picked: the pill fills"},
        {"swap-leaving", "The swap, 0.2 s: the row and the old exercise leave"},
        {"swap-rising", "The swap, 0.4 s: the new exercise rises in"},
        {"swapped-too-hard", "Swapped by Too hard: Easier next time. · hold [esc] …"},
        {"swapped-cant-do-it-here", "Swapped by Can't do it here: no line"},
        {"swapped-it-hurts", "Swapped by It hurts: Noted. Gentler next time."},
        {"swapped-stop-message", "The first It hurts ever: the stop message in the line, 4 s"},
        {"swapped-careful-with", "A second hurt in a region: Noted. Gentler on your wrists from now on."},
        {"swapped-hidden", "It hurts at the lowest rung: Noted. That exercise is now hidden."},
        {"swapped-unclear", "Swapped by I don't get it: no line"},
        {"swapped-row", "After a swap, … opens It hurts and I don't get it"},
        {"swapped-unclear-row", "After I don't get it, … opens It hurts and I don't get it again: no limit"},
        {"no-replacement-picked", "No replacement found, 0.1 s: It hurts shows filled"},
        {"no-replacement-closing",
         "No replacement found, 0.3 s: the row closes, It hurts filled, Done returning"},
        {"no-replacement", "No replacement found: the same exercise, Noted. Gentler next time."},
        {"holding-1s", "Holding esc: 1 s of 3, … inert"},
        {"holding-later", "Holding esc: 2.5 s of 3"},
        {"holding-from-row", "Esc in the … row: the row closes and the hold starts"},
        {"snoozed-early", "Snoozed, 0.3 s in"},
        {"snoozed-1s", "Snoozed, 1 s in"},
        {"pause-forecast-held", "A snooze that starts a back-off, held 1.5 s: [esc] Pausing until 17:40"},
        {"paused-early", "Paused, 0.3 s in: ☾ Paused / until 17:40"},
        {"paused-1s", "Paused, 1 s in: ☾ Paused / until 17:40"},
        {"done-check", "Done at 0.12 s: the check lands, the sparks leave (no ring), … fading"},
        {"done-arriving",
         "Done at 0.2 s: the line arriving on the second beat, rising 4 pt beside the sparks"},
        {"done-first-today", "Done: Nice. That's your first today. (17 pt medium; lifts at 1.25 s)"},
        {"done-today", "Done: Nice. That's 3 today."},
        {"done-first-ever", "Onboarding's first exercise: Nice. That's your first. (news: lifts at 1.85 s)"},
        {"done-milestone", "Done: Nice. That's your 10th. (a milestone wins over a step-up)"},
        {"done-milestone-500", "Done: Nice. That's your 500th."},
        {"done-milestone-1000", "Done: Nice. That's your 1,000th. (the longest milestone line)"},
        {"done-step-up", "Done after a step up: Nice. That's harder than last time. (lifts at 1.25 s)"},
        {"done-feedback-turn",
         "A feedback turn at 0.4 s, before the row: the checked pill and the sparks, the line at 15 pt"},
        {"feedback-arriving", "Feedback row arriving, 0.15 s after it appears"},
        {"feedback-offered", "Feedback row: Too easy · Just right · Too hard, the line at 15 pt"},
        {"feedback-after-step-up",
         "A new version's check: Nice. That's harder than last time. at 15 pt under the row, which leads"},
        {"feedback-focused", "Feedback row: Tab enters on Just right"},
        {"feedback-hover", "Feedback row: the pointer over Too easy"},
        {"feedback-too-easy", "Answered Too easy: Harder next time."},
        {"feedback-too-hard", "Answered Too hard: Easier next time."},
        {"feedback-just-right", "Answered Just right: no line"},
        {"ended-column-leaves", "Too hard while Ready, 0.2 s: the column leaves with its row"},
        {"ended-arriving", "Too hard while Ready, 0.4 s: the line arrives"},
        {"ended-too-hard", "Too hard while Ready: ended, Easier next time."},
        {"ended-stop-message", "It hurts, the first ever: the stop message in the cue's style"},
        {"ended-careful-with",
         "It hurts, a second in a region: Noted. Gentler on your lower back from now on."},
        {"ended-hidden", "It hurts at the lowest rung: Noted. That exercise is now hidden."},
        {"ended-gentler", "It hurts while Ready: Noted. Gentler next time."},
        {"ended-after-swap", "It hurts after a swap: ends it, Noted. Gentler next time."},
        {"increase-contrast", "Increase Contrast: counting, focus on Done"},
        {"increase-contrast-row", "Increase Contrast: the … row"},
        {"increase-contrast-done", "Increase Contrast: Nice. That's 3 today. (17 pt medium, 100%)"},
        {"increase-contrast-done-feedback-turn",
         "Increase Contrast: a feedback turn at 0.4 s, before the row; the line at 15 pt, 100%"},
        {"increase-contrast-feedback-after-step-up",
         "Increase Contrast: the step-up line at 15 pt under the row, which still leads"},
        {"reduce-transparency", "Reduce Transparency: a near-black backdrop"},
        {"reduce-motion-row", "Reduce Motion: the row crossfading, 0.1 s in"},
        {"reduce-motion-swap", "Reduce Motion: the swap crossfading, 0.1 s in"},
        {"reduce-motion-closing", "Reduce Motion: ✕, the row crossfading back, 0.1 s in"},
        {"reduce-motion-no-replacement",
         "Reduce Motion: no replacement, 0.2 s: It hurts filled, the row crossfading back"},
        {"reduce-motion-ending", "Reduce Motion: a reason's ending crossfading, 0.1 s in"},
        {"reduce-motion-done-arriving",
         "Reduce Motion: Done at 0.2 s, the line crossfading in where it rests; no sparks, pop or rise"},
        {"reduce-motion-feedback-arriving",
         "Reduce Motion: the feedback row crossfading in, 0.1 s after it appears"},
        {"reduce-motion-snoozed", "Reduce Motion: Snoozed, 0.3 s in"},
    };
    const auto states = OverlayGallery::states(handMade());
    // Fatal on a mismatch, because the loop reads the table by the state's index.
    ASSERT_EQ(states.size(), std::size(table));
    std::set<std::string> names;
    for (std::size_t i = 0; i < states.size(); ++i) {
        // Rows count from 1 to match the numbers in the conditions and failure messages, while the
        // arrays count from 0.
        const int row = int(i) + 1;
        EXPECT_EQ(states[i].name, table[i].first) << "row " << row;
        EXPECT_EQ(states[i].caption, table[i].second) << "row " << row;
        names.insert(states[i].name);

        // Increase Contrast on rows 74 to 78, Reduce Transparency on 79, Reduce Motion on 80 to 87.
        const OverlayLook look{.increaseContrast = row >= 74 && row <= 78,
                               .reduceTransparency = row == 79,
                               .reduceMotion = row >= 80};
        // Compared as a whole, so a state that turns on an extra look fails as surely as one that
        // lacks its own.
        EXPECT_EQ(states[i].look, look) << states[i].name;
        // Stays empty apart from three rows, hover-more, choosing-hover and feedback-hover, so a
        // stray hover on any other state is caught. Inserting a state shifts these row numbers.
        std::optional<FocusStop> hovered;
        if (row == 15) hovered = FocusStop::more();
        if (row == 22) hovered = FocusStop::forReason(SwapReason::tooHard);
        if (row == 62) hovered = FocusStop::forAnswer(Rating::tooEasy);
        EXPECT_EQ(states[i].hovered, hovered) << states[i].name;
        // A state without a drive would throw when called; here it is reported by name instead.
        EXPECT_TRUE(states[i].drive) << states[i].name;
    }
    // Lookups by name take the first match, so a duplicate would hide the later state.
    EXPECT_EQ(names.size(), states.size());

    // Asks for the list a second time to show that building it leaves nothing behind that changes
    // the next one.
    const auto again = OverlayGallery::states(handMade());
    ASSERT_EQ(again.size(), states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(again[i].name, states[i].name);
        EXPECT_EQ(again[i].caption, states[i].caption);
    }
}

// Runs the same states with main cards of different lengths, because moments given as a fraction
// of the card can fall too early on a short one.
TEST(OverlayGallery, EarlyStepsWaitOutTheTypeAheadGuardAndTimeRoundsToMilliseconds) {
    // Drives the named state with a main card of the given length. An unknown name gives an empty
    // result with no session and 0 milliseconds, which the checks below then reject.
    const auto at = [](int mainSeconds, const char* name) {
        for (const auto& state : OverlayGallery::states(handMade(mainSeconds)))
            if (state.name == name) return drive(state);
        return Driven{};
    };
    // Half of a 1 s card is still inside the guard: the guard and 0.1 s more.
    EXPECT_EQ(at(1, "counting-half").milliseconds, 1100);
    // Half of 10 s is past the guard, so the plain fraction holds: 5000 ms, with nothing added.
    EXPECT_EQ(at(10, "counting-half").milliseconds, 5000);
    // The late state sits at 92% of the card: 45 s × 0.92 = 41.4 s.
    EXPECT_EQ(at(45, "counting-late").milliseconds, 41400);
    const Driven picked = at(45, "swap-picked");
    // Asserted first because the next check dereferences the moment of the swap.
    ASSERT_TRUE(picked.session->swappedAt());
    // The picked pill is shown 60 ms into the swap, measured from the swap itself and not from the
    // start of the drive.
    EXPECT_EQ(std::llround((picked.session->now() - *picked.session->swappedAt()) * 1000), 60);
    // A 1 s card is ready before the row could open, yet every drive still returns a session to draw.
    const Driven tiny = at(1, "choosing");
    ASSERT_TRUE(tiny.session);
    // Half of a 1 s card is extended past the guard to 1.1 s, by which time the exercise is over.
    // The session is therefore already ready, where the same state on a 45 s card is still
    // counting.
    EXPECT_EQ(tiny.session->phase(), Phase::ready);
}

// The shipped library, read once; the cards are measured in the overlay's own cue font.
class ShippedOverlayGallery : public ::testing::Test {
protected:
    // gtest runs this once before the first test of the suite, so reading the library and
    // measuring its cues is not repeated for each test. The tests share the result and must leave
    // it unchanged.
    static void SetUpTestSuite() {
        // The pointer tells whether loading was tried, the optional inside whether it succeeded.
        // Catalogue is held through a pointer because static objects with constructors would
        // otherwise run before main.
        library = new std::optional<Catalogue>(Gallery::catalogue());
        // Skipped when the library could not be read, which leaves the pointer null. Tests must
        // check the pointer and then the optional before using a card.
        if (*library) cards = new std::optional<Cards>(Cards::from(**library));
    }
    // Deleting a null pointer does nothing, so this also holds when no cards were made. The
    // pointers go back to null so that another run of the suite starts afresh.
    static void TearDownTestSuite() {
        delete cards;
        delete library;
        cards = nullptr;
        library = nullptr;
    }

    // Returns a reference into the vector passed in, so that vector must outlive the result;
    // passing a temporary would leave it dangling.
    static const OverlayGallery::Case& state(const std::vector<OverlayGallery::Case>& states,
                                               const std::string& name) {
        for (const auto& s : states)
            if (s.name == name) return s;
        // There is no empty case to refer to, so a misspelt name throws, and gtest reports the
        // exception as a failure.
        throw std::out_of_range(name);
    }

    static std::optional<Catalogue>* library;
    static std::optional<Cards>* cards;
};

// Static members that are not inline need one definition outside the class. Null until the suite
// is set up.
std::optional<Catalogue>* ShippedOverlayGallery::library = nullptr;
std::optional<Cards>* ShippedOverlayGallery::cards = nullptr;

// Pins the exercises chosen from the shipped library by id. Renaming or removing one of them there
// shows up here first, before the states that rely on it.
TEST_F(ShippedOverlayGallery, CardsComeFromTheLibrary) {
    ASSERT_TRUE(*library) << "the build's library";
    // Both levels are tested: a null pointer means there was no library, an empty optional that a
    // required card was missing.
    ASSERT_TRUE(cards && *cards);
    const Cards& c = **cards;
    EXPECT_EQ(c.main.version.rawValue, "push-up-desk");
    EXPECT_EQ(c.easier.version.rawValue, "push-up-wall");
    EXPECT_EQ(c.firstRun.version.rawValue, "shoulder-rolls");
    EXPECT_TRUE(c.firstRun.dose.isFirstRun);
    // The seconds come from the version's first-run dose and not from its ordinary length, read
    // from the library so that retuning the dose doesn't break the test.
    EXPECT_EQ(c.firstRun.seconds, (*library)->version(VersionID("shoulder-rolls"))->firstRunDose->seconds);
    EXPECT_EQ(c.elsewhere.version.rawValue, "wall-slides");
    EXPECT_EQ(c.gentle.version.rawValue, "chin-tucks");
    EXPECT_EQ(c.eachSide.version.rawValue, "neck-stretch-side");
    // The switch-sides state shows this text half way through, so an each-side card without it
    // would have nothing to draw.
    ASSERT_TRUE(c.eachSide.switchCue);

    // Takes the main card, checks that its flag is off, turns it on and expects the feedback card
    // exactly. Any other difference between the two would fail.
    ExerciseCard feedback = c.main;
    EXPECT_FALSE(feedback.offersFeedback);
    feedback.offersFeedback = true;
    EXPECT_EQ(c.feedback, feedback);
    // Just the onboarding card may carry a first-run dose; these five stand for ordinary
    // exercises.
    for (const ExerciseCard* card : {&c.main, &c.easier, &c.elsewhere, &c.gentle, &c.eachSide})
        EXPECT_FALSE(card->dose.isFirstRun) << card->version.rawValue;

    // The overlay really draws it on two lines, and one line would not hold it.
    const std::string drawn = ScreenTypography::set(c.twoLineCue.cue);
    EXPECT_EQ(OverlayCueMetrics::shared().lines(drawn).size(), 2u) << drawn;
    EXPECT_GT(OverlayCueMetrics::shared().width(drawn), Cards::oneLineWidth);
    // The main card is the fallback when no cue is wide enough, so a different version proves that
    // a real two-line cue was found.
    EXPECT_NE(c.twoLineCue.version.rawValue, c.main.version.rawValue);
}

// Drives each state with the shipped cards and checks three things: the phase, the exact
// milliseconds on the clock, and one fact that sets this moment apart from its neighbours. The
// small lambdas below build those facts, so a table row reads as a description of the state.
TEST_F(ShippedOverlayGallery, EveryStateReachesItsMoment) {
    ASSERT_TRUE(cards && *cards);
    const Cards& c = **cards;
    using A = Acknowledgement;
    using enum SwapReason;
    const auto row = [](S s) { return s.reasonsRow().has_value(); };
    // Captures the card by reference. That is sound here because the cards belong to the fixture
    // and outlive the table.
    const auto card = [](const ExerciseCard& expected) {
        return [&expected](S s) { return s.card() == expected; };
    };
    // The acknowledgement is optional, so a reason that ends the exercise without a line could be
    // expressed with an empty value.
    const auto ending = [](std::optional<A> a) {
        return [a](S s) { return s.endingAcknowledgement() == a; };
    };
    const auto reward = [](RewardLine r) { return [r](S s) { return s.rewardLine() == r; }; };
    // Checks that the row is still there before reading it, then compares both the answer and the
    // line that thanks for it. Just right expects an answer with no acknowledgement.
    const auto answered = [](Rating r, std::optional<A> a) {
        return [r, a](S s) {
            return s.feedback() && s.feedback()->answer == r && s.feedback()->acknowledgement == a;
        };
    };
    // The feedback row is up, unanswered and without keyboard focus, which tells it apart from the
    // state where Tab has entered it.
    const auto waiting = [](S s) { return s.feedback() && !s.feedback()->answer && !s.focus(); };
    // Ties four things together: the new card, main as the card it replaced, the time since the
    // swap and the acknowledgement in the line. Checking the new card alone would pass for any
    // moment after the swap.
    const auto swappedTo = [&c](const ExerciseCard& to, std::optional<A> a, double t) {
        return [&c, &to, a, t](S s) {
            return s.card() == to && s.previousCard() == c.main && near(ago(s, s.swappedAt()), t) &&
                   s.lineAcknowledgement() == a;
        };
    };
    // The exercise stays the same, so the proof that a reason was given lies elsewhere: It hurts
    // is spent, the row is closed, and the time is counted from its closing since there was no
    // swap to count from.
    const auto noReplacement = [&c](double t) {
        return [&c, t](S s) {
            return s.card() == c.main && s.spentReasons() == std::set{itHurts} && !s.reasonsRow() &&
                   near(ago(s, s.rowClosedAt()), t) && s.lineAcknowledgement() == A::gentlerNextTime();
        };
    };
    // The age is measured from endedAt. In ended-column-leaves the clock reads ready + 700 and the
    // age is 0.2, so the reason was picked at ready + 500, when the row had been open for half a
    // second.
    const auto endedBy = [](std::optional<A> a, double t) {
        return [a, t](S s) { return s.endingAcknowledgement() == a && near(ago(s, s.endedAt()), t); };
    };
    // Compares a fraction from 0 to 1. The tolerance of 0.001 is wider than near allows, yet on a
    // 45 s card it still amounts to just 45 ms.
    const auto progress = [](double expected) {
        return [expected](S s) { return std::abs(s.unlockProgress(s.now()) - expected) < 0.001; };
    };
    // Turns seconds held into a fraction of escHold, so a changed hold length moves the expected
    // fraction with it. The hold begins at 18 s: holding-1s is read at 19000 and holding-later,
    // 2.5 s in, at 20500.
    const auto held = [](double seconds) {
        return [seconds](S s) {
            return s.isHoldingEsc() &&
                   std::abs(s.escProgress(s.now()) - seconds / ExerciseSession::escHold) < 0.001;
        };
    };
    // Counts from the moment the hold completes. It starts at 18 s and takes 3 s, so
    // snoozed-early, 0.3 s later, stands at 18000 + 3000 + 300 = 21300.
    const auto snoozed = [](const SnoozeCopy& copy, double t) {
        return [copy, t](S s) { return s.committedSnooze() == copy && near(ago(s, s.snoozedAt()), t); };
    };
    // After a swap exactly two reasons remain, in this order. Since a vector is compared, an extra
    // reason or a changed order fails.
    const auto rowAfterSwap = [](const ExerciseCard& to) {
        return [&to](S s) {
            return s.card() == to && s.reasonsRow() && s.reasons() == std::vector{itHurts, unclear};
        };
    };
    // The same copy must show as a forecast while esc is still held and as the committed text
    // afterwards, so one value serves both kinds of row.
    const auto paused = SnoozeCopy::paused("17:40");
    // Seconds × 400 is 40% of the card in milliseconds; a 30 s cue card would be drawn at 12000.
    // Taking the length from the card keeps the test valid when the library picks another cue.
    const long long twoLines = c.twoLineCue.seconds * 400;
    const long long longest = c.longestCue.seconds * 400;
    // These assume a main card of 45 s: half is 22.5 s, ready is one second after it ends, and the
    // … row is fully open half a second after half way. Changing that exercise's length in the
    // library means changing these numbers.
    const long long half = 22500, ready = 46000, rowOpen = half + 500;
    // The feedback row appears 650 ms after Done, which feedback-arriving confirms: at ready + 800
    // its age is 0.15 s. Another 800 ms let it settle, so the resting row is read at 46000 + 650 +
    // 800 = 47450.
    const long long firstRunEarly = c.firstRun.seconds * 400, feedbackRow = ready + 650 + 800;

    // One entry per state, in gallery order. Moments are sums of the constants above and the delay
    // a caption names, so a row such as rowOpen + 400 reads as 0.4 s after the pick. Swaps that
    // open the row again wait 3500 ms first, and ending from that second row adds 800 more.
    const struct {
        const char* name;
        Phase phase;
        long long milliseconds;
        // Type-erased because the facts are lambdas of different types, some with captures and
        // some without.
        std::function<bool(S)> fact;
    } table[] = {
        {"counting-start", Phase::counting, 300, [](S s) { return s.isTypeAheadGuarded() && s.showsMore(); }},
        {"counting-half", Phase::counting, half, progress(0.5)},
        {"counting-late", Phase::counting, 41400, progress(0.92)},
        {"ready", Phase::ready, ready, [](S s) { return near(ago(s, s.readyAt()), 1); }},
        {"ready-agent-done", Phase::ready, 19000,
         [](S s) { return s.agentFinished() && !s.agentWorking() && near(ago(s, s.readyAt()), 1); }},
        {"first-run", Phase::counting, firstRunEarly,
         [&c](S s) { return s.card() == c.firstRun && s.agentWorking() && !s.showsMore(); }},
        {"no-agent", Phase::counting, firstRunEarly,
         [&c](S s) {
             // Shares its card and moment with first-run. What differs is that no agent is
             // working, and nothing has been completed before.
             return s.card() == c.firstRun && !s.agentWorking() && s.lifetimeCompletedBefore() == 0;
         }},
        {"cue-two-lines", Phase::counting, twoLines, card(c.twoLineCue)},
        {"longest-cue", Phase::counting, longest, card(c.longestCue)},
        {"switch-sides", Phase::counting, 45000,
         [&c](S s) { return s.card() == c.eachSide && s.switchCue(s.now()).has_value(); }},
        {"focus-done", Phase::counting, half, [](S s) { return s.focus() == FocusStop::done(); }},
        {"focus-more", Phase::counting, half, [](S s) { return s.focus() == FocusStop::more(); }},
        {"focus-esc-key", Phase::counting, half, [](S s) { return s.focus() == FocusStop::escKey(); }},
        {"esc-self-running", Phase::counting, half + 1200,
         [](S s) { return s.escSelfRunning() && near(ago(s, s.escHeldAt()), 1.2); }},
        {"hover-more", Phase::counting, half, [](S s) { return !s.focus() && !s.reasonsRow(); }},
        {"choosing-opening", Phase::counting, half + 100,
         [](S s) { return s.reasonsRow() && near(s.now() - s.reasonsRow()->openedAt, 0.1); }},
        {"choosing-opening-late", Phase::counting, half + 200,
         [](S s) { return s.reasonsRow() && near(s.now() - s.reasonsRow()->openedAt, 0.2); }},
        {"choosing", Phase::counting, rowOpen,
         [](S s) { return s.reasonsRow() && !s.reasonsRow()->openedByKeyboard && !s.focus(); }},
        {"choosing-keyboard", Phase::counting, rowOpen,
         [](S s) {
             // Opening from the keyboard must both be remembered in the row and put the focus on
             // the first reason; opening with the pointer leaves the focus empty.
             return s.reasonsRow() && s.reasonsRow()->openedByKeyboard &&
                    s.focus() == FocusStop::forReason(cantDoItHere);
         }},
        {"choosing-keyboard-moved", Phase::counting, rowOpen,
         [](S s) { return s.reasonsRow() && s.focus() == FocusStop::forReason(tooHard); }},
        {"choosing-focus-cancel", Phase::counting, rowOpen,
         [](S s) { return s.reasonsRow() && s.focus() == FocusStop::more(); }},
        {"choosing-hover", Phase::counting, rowOpen, row},
        {"choosing-closing", Phase::counting, rowOpen + 150,
         [](S s) { return !s.reasonsRow() && near(ago(s, s.rowClosedAt()), 0.15); }},
        {"choosing-ready", Phase::ready, ready + 500, row},
        {"swap-picked", Phase::counting, rowOpen + 60, swappedTo(c.easier, A::easierNextTime(), 0.06)},
        {"swap-leaving", Phase::counting, rowOpen + 200, swappedTo(c.easier, A::easierNextTime(), 0.2)},
        {"swap-rising", Phase::counting, rowOpen + 400, swappedTo(c.easier, A::easierNextTime(), 0.4)},
        {"swapped-too-hard", Phase::counting, rowOpen + 800, swappedTo(c.easier, A::easierNextTime(), 0.8)},
        {"swapped-cant-do-it-here", Phase::counting, rowOpen + 800,
         swappedTo(c.elsewhere, std::nullopt, 0.8)},
        {"swapped-it-hurts", Phase::counting, rowOpen + 800, swappedTo(c.gentle, A::gentlerNextTime(), 0.8)},
        {"swapped-stop-message", Phase::counting, rowOpen + 800, swappedTo(c.gentle, A::stopMessage(), 0.8)},
        {"swapped-careful-with", Phase::counting, rowOpen + 800,
         swappedTo(c.gentle, A::carefulWith(Joint::wrists), 0.8)},
        {"swapped-hidden", Phase::counting, rowOpen + 800, swappedTo(c.gentle, A::hidden(), 0.8)},
        {"swapped-unclear", Phase::counting, rowOpen + 800, swappedTo(c.elsewhere, std::nullopt, 0.8)},
        {"swapped-row", Phase::counting, rowOpen + 3500, rowAfterSwap(c.easier)},
        {"swapped-unclear-row", Phase::counting, rowOpen + 3500, rowAfterSwap(c.elsewhere)},
        {"no-replacement-picked", Phase::counting, rowOpen + 100, noReplacement(0.1)},
        {"no-replacement-closing", Phase::counting, rowOpen + 300, noReplacement(0.3)},
        {"no-replacement", Phase::counting, rowOpen + 800, noReplacement(0.8)},
        {"holding-1s", Phase::counting, 19000, held(1)},
        {"holding-later", Phase::counting, 20500, held(2.5)},
        {"holding-from-row", Phase::counting, rowOpen + 1000, [&](S s) { return held(1)(s) && !row(s); }},
        {"snoozed-early", Phase::snoozed, 21300, snoozed(SnoozeCopy::nextPrompt(), 0.3)},
        {"snoozed-1s", Phase::snoozed, 22000, snoozed(SnoozeCopy::nextPrompt(), 1)},
        {"pause-forecast-held", Phase::counting, 19500,
         [&](S s) { return held(1.5)(s) && s.snoozeCopy(s.now()) == paused; }},
        {"paused-early", Phase::snoozed, 21300, snoozed(paused, 0.3)},
        {"paused-1s", Phase::snoozed, 22000, snoozed(paused, 1)},
        {"done-check", Phase::done, ready + 120, reward(RewardLine::today(3))},
        {"done-arriving", Phase::done, ready + 200, reward(RewardLine::today(3))},
        {"done-first-today", Phase::done, ready + 600, reward(RewardLine::firstToday())},
        {"done-today", Phase::done, ready + 600, reward(RewardLine::today(3))},
        {"done-first-ever", Phase::done, (c.firstRun.seconds + 1) * 1000 + 600,
         reward(RewardLine::firstEver())},
        {"done-milestone", Phase::done, ready + 600, reward(RewardLine::milestone(10))},
        {"done-milestone-500", Phase::done, ready + 600, reward(RewardLine::milestone(500))},
        {"done-milestone-1000", Phase::done, ready + 600, reward(RewardLine::milestone(1000))},
        {"done-step-up", Phase::done, ready + 600, reward(RewardLine::stepUp())},
        {"done-feedback-turn", Phase::done, ready + 400,
         [](S s) { return s.isFeedbackTurn() && !s.feedback() && s.rewardLine() == RewardLine::today(3); }},
        {"feedback-arriving", Phase::done, ready + 800,
         [](S s) { return s.feedback() && near(ago(s, s.feedback()->shownAt), 0.15); }},
        {"feedback-offered", Phase::done, feedbackRow,
         [&](S s) { return waiting(s) && s.rewardLine() == RewardLine::today(2); }},
        {"feedback-after-step-up", Phase::done, feedbackRow,
         [&](S s) { return waiting(s) && s.rewardLine() == RewardLine::stepUp(); }},
        {"feedback-focused", Phase::done, feedbackRow,
         [](S s) {
             // Once Tab has entered the row, it must wait for an answer, so that it doesn't leave
             // while someone is choosing by keyboard.
             return s.focus() == FocusStop::forAnswer(Rating::justRight) && s.feedback()->waitsForAnswer;
         }},
        {"feedback-hover", Phase::done, feedbackRow,
         [&](S s) { return waiting(s) && s.feedback()->pausedByPointer; }},
        {"feedback-too-easy", Phase::done, ready + 1650, answered(Rating::tooEasy, A::harderNextTime())},
        {"feedback-too-hard", Phase::done, ready + 1650, answered(Rating::tooHard, A::easierNextTime())},
        {"feedback-just-right", Phase::done, ready + 1650, answered(Rating::justRight, std::nullopt)},
        {"ended-column-leaves", Phase::endedByReason, ready + 700, endedBy(A::easierNextTime(), 0.2)},
        {"ended-arriving", Phase::endedByReason, ready + 900, endedBy(A::easierNextTime(), 0.4)},
        {"ended-too-hard", Phase::endedByReason, ready + 1300, endedBy(A::easierNextTime(), 0.8)},
        {"ended-stop-message", Phase::endedByReason, ready + 1300, endedBy(A::stopMessage(), 0.8)},
        {"ended-careful-with", Phase::endedByReason, ready + 1300,
         endedBy(A::carefulWith(Joint::lowerBack), 0.8)},
        {"ended-hidden", Phase::endedByReason, ready + 1300, endedBy(A::hidden(), 0.8)},
        {"ended-gentler", Phase::endedByReason, ready + 1300, endedBy(A::gentlerNextTime(), 0.8)},
        {"ended-after-swap", Phase::endedByReason, rowOpen + 4300,
         [&](S s) { return s.card() == c.easier && ending(A::gentlerNextTime())(s); }},
        {"increase-contrast", Phase::counting, half, [](S s) { return s.focus() == FocusStop::done(); }},
        {"increase-contrast-row", Phase::counting, rowOpen, row},
        {"increase-contrast-done", Phase::done, ready + 600, reward(RewardLine::today(3))},
        {"increase-contrast-done-feedback-turn", Phase::done, ready + 400,
         [](S s) { return s.isFeedbackTurn() && !s.feedback(); }},
        {"increase-contrast-feedback-after-step-up", Phase::done, feedbackRow,
         [&](S s) { return waiting(s) && s.rewardLine() == RewardLine::stepUp(); }},
        {"reduce-transparency", Phase::counting, half, progress(0.5)},
        {"reduce-motion-row", Phase::counting, half + 100, row},
        {"reduce-motion-swap", Phase::counting, rowOpen + 100, swappedTo(c.easier, A::easierNextTime(), 0.1)},
        {"reduce-motion-closing", Phase::counting, rowOpen + 100,
         [](S s) { return !s.reasonsRow() && near(ago(s, s.rowClosedAt()), 0.1); }},
        {"reduce-motion-no-replacement", Phase::counting, rowOpen + 200, noReplacement(0.2)},
        {"reduce-motion-ending", Phase::endedByReason, ready + 600, endedBy(A::easierNextTime(), 0.1)},
        {"reduce-motion-done-arriving", Phase::done, ready + 200, reward(RewardLine::today(3))},
        {"reduce-motion-feedback-arriving", Phase::done, ready + 750,
         [](S s) { return s.feedback() && near(ago(s, s.feedback()->shownAt), 0.1); }},
        {"reduce-motion-snoozed", Phase::snoozed, 21300, snoozed(SnoozeCopy::nextPrompt(), 0.3)},
    };

    // Uses the same cards that the facts refer to; another set would make each card comparison
    // fail.
    const auto states = OverlayGallery::states(c);
    ASSERT_EQ(states.size(), std::size(table));
    for (std::size_t i = 0; i < states.size(); ++i) {
        const auto& expected = table[i];
        // Fatal, because once the names are out of step each later row would be checked against
        // the wrong state and bury the real cause.
        ASSERT_EQ(states[i].name, expected.name);
        const Driven driven = drive(states[i]);
        // The session is dereferenced next, so an empty one has to stop the test here.
        ASSERT_TRUE(driven.session) << expected.name;
        // A reference into the driven value, which stays in scope until the end of this turn of
        // the loop.
        S s = *driven.session;
        EXPECT_EQ(s.phase(), expected.phase) << expected.name;
        EXPECT_EQ(driven.milliseconds, expected.milliseconds) << expected.name;
        // A drive never lifts the session it hands over.
        EXPECT_FALSE(s.hasEnded()) << expected.name;
        EXPECT_TRUE(expected.fact(s)) << expected.name;

        // A second drive on its own fresh stage must reach the same phase at the same millisecond.
        // A drive that read the real clock or kept state between calls would drift here.
        const Driven again = drive(states[i]);
        EXPECT_EQ(again.session->phase(), s.phase()) << expected.name;
        EXPECT_EQ(again.milliseconds, driven.milliseconds) << expected.name;
    }
}

// A few representative states, each drawn as the gallery draws it.
TEST_F(ShippedOverlayGallery, StatesDrawOverTheBackdropWithTheirLookAndHover) {
    ASSERT_TRUE(cards && *cards);
    const QSizeF size(1280, 800);
    const auto states = OverlayGallery::states(**cards);
    // Look and hover are passed separately from the state, so the same drive can be drawn with one
    // of them replaced.
    const auto render = [&](const OverlayGallery::Case& state, OverlayLook look,
                            std::optional<FocusStop> hovered) {
        const auto stage = GalleryStage::make();
        const auto session = state.drive(*stage);
        const auto data = Gallery::renderOverlay(session, stage->clock->now(), size, Gallery::Desktop(), 1,
                                                  look, hovered);
        // Converted because QImage treats pictures of different formats as unequal, which would
        // make every != below pass without comparing a pixel. If rendering gives no data, the null
        // image has size 0 × 0 and fails the size check.
        return data ? QImage::fromData(*data, "PNG").convertToFormat(QImage::Format_ARGB32) : QImage();
    };
    // Draws a state with the look and hover it declares, as the baseline for the changed
    // renderings below.
    const auto drawn = [&](const char* name) {
        const auto& s = state(states, name);
        return render(s, s.look, s.hovered);
    };

    // The desktop and the default backdrop with no session on top. Any picture equal to it would
    // mean that the overlay drew nothing.
    QImage bare(1280, 800, QImage::Format_ARGB32);
    {
        // The inner block ends the painter before the image is used, since a QImage should not be
        // read or copied while still being painted on.
        QPainter painter(&bare);
        Gallery::Desktop().paint(painter, QRectF(QPointF(), size));
        Backdrop{OverlayLook{}}.paint(painter, QRectF(QPointF(), size), {});
    }
    // One state each from a swap, a feedback row, a pause and an ending, so different parts of the
    // overlay get drawn without rendering all 87.
    for (const char* name : {"swapped-too-hard", "feedback-offered", "paused-early", "ended-stop-message"}) {
        const QImage picture = drawn(name);
        // Asserted before the comparison, as images of different sizes are unequal anyway and
        // would let the next check pass for the wrong reason.
        ASSERT_EQ(picture.size(), QSize(1280, 800)) << name;
        EXPECT_TRUE(picture != bare) << name;
    }

    // The state's hover and look reach the view: each changes what is drawn.
    const auto& hover = state(states, "hover-more");
    // The same state drawn without its hover. Equal pictures would mean that the hovered stop
    // never reaches the view.
    EXPECT_TRUE(drawn("hover-more") != render(hover, hover.look, std::nullopt));
    const auto& contrast = state(states, "increase-contrast");
    // The same state under the default look, with the hover unchanged, so the contrast setting is
    // the one thing that can cause a difference.
    EXPECT_TRUE(drawn("increase-contrast") != render(contrast, OverlayLook{}, contrast.hovered));
}

// Small libraries built in code; a cue is as wide as 10 per character.
Catalogue fixtureLibrary(const std::vector<Version>& versions) {
    std::vector<Move> moves;
    std::set<std::string> seen;
    for (const Version& version : versions)
        if (seen.insert(version.move.rawValue).second) moves.push_back(makeMove(version.move.rawValue));
    CatalogueRules rules;
    // Each-side cards need a switch cue from the library's rules; without one, the fallback test
    // would have nothing to find.
    rules.global.switchCue = "Switch sides.";
    return makeCatalogue(moves, versions, rules);
}

// Makes a version whose special traits follow from its id, so the tests need to state just the id,
// the cue and the wave. The desk and wall push-ups share one move and are therefore harder and
// easier versions of each other; any other id gets a move of its own.
Version version(const std::string& id, std::string cue, int wave = 1) {
    Version v =
        makeVersion(id, id == "push-up-desk" || id == "push-up-wall" ? "push-up" : "family-" + id, 1, wave);
    v.cue = std::move(cue);
    v.seconds = 30;
    // The dose of 20 s differs from the ordinary 30 on purpose, so a test can see which of the two
    // a card took.
    if (id == "shoulder-rolls") v.firstRunDose = Version::FirstRunDose{DoseStage{}, 20};
    // Three ids are done on each side: the one the gallery asks for by name and two that can stand
    // in for it.
    if (id == "neck-stretch-side" || id == "seated-twist" || id == "hip-circles") v.sides = Sides::eachSide;
    return v;
}

// Replaces the font with simple arithmetic, so expected widths can be worked out by hand. It
// counts characters as a reader sees them, so an e with a combining accent is one character and 10
// wide.
double tenPerCharacter(std::string_view text) {
    return 10.0 * double(unicode::characters(text).size());
}

// Runs the real selection on a small library with the made-up widths. The result is empty when a
// required version is missing.
std::optional<Cards> cardsOf(const std::vector<Version>& versions) {
    return Cards::from(fixtureLibrary(versions), tenPerCharacter);
}

// Starts from the three versions the gallery can't do without, then removes each in turn, then
// adds the optional ones to see them preferred over the fallbacks.
TEST(OverlayGalleryCards, RequiredCardsAndFallbacks) {
    const std::vector<Version> base{version("shoulder-rolls", "Roll."), version("push-up-desk", "Push."),
                                    version("push-up-wall", "Wall.")};
    const auto cards = cardsOf(base);
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->firstRun.version.rawValue, "shoulder-rolls");
    // 20 is the first-run dose; 30 would mean that the ordinary length had been used.
    EXPECT_EQ(cards->firstRun.seconds, 20);
    EXPECT_TRUE(cards->firstRun.dose.isFirstRun);
    // Nothing to swap to by place or by hurt: the easier card stands in, and nothing is wider or has sides.
    EXPECT_EQ(cards->elsewhere, cards->easier);
    EXPECT_EQ(cards->gentle, cards->easier);
    EXPECT_EQ(cards->easier.version.rawValue, "push-up-wall");
    EXPECT_EQ(cards->twoLineCue, cards->main);
    // Neither push-up nor shoulder rolls has sides, so the main card stands in and carries no
    // switch.
    EXPECT_EQ(cards->eachSide, cards->main);
    // All cues are five characters long: the first in the library's order.
    EXPECT_EQ(cards->longestCue.version.rawValue, "shoulder-rolls");

    // Leaves out one required version at a time, keeping the other two, so each is shown to be
    // needed by itself.
    for (const char* missing : {"shoulder-rolls", "push-up-desk", "push-up-wall"}) {
        std::vector<Version> without;
        for (const Version& v : base)
            if (v.id.rawValue != missing) without.push_back(v);
        EXPECT_FALSE(cardsOf(without)) << missing;
    }

    // A copy, so the base list stays as the three required versions.
    auto withOthers = base;
    withOthers.push_back(version("wall-slides", "Slide."));
    withOthers.push_back(version("chin-tucks", "Tuck."));
    const auto found = cardsOf(withOthers);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->elsewhere.version.rawValue, "wall-slides");
    EXPECT_EQ(found->gentle.version.rawValue, "chin-tucks");
}

// The two choices use different measures: the two-line cue is the narrowest one over the line
// width, the longest cue the one with the most characters.
TEST(OverlayGalleryCards, CuesPickedByWidthAndByCharacters) {
    const auto text = [](std::size_t characters) { return std::string(characters, 'a'); };
    // Over 460: 500, 470 twice; 460 itself still fits one line.
    const auto wide =
        cardsOf({version("shoulder-rolls", "Roll."), version("push-up-desk", text(50)),
                 version("push-up-wall", text(46)), version("squat", text(47)), version("lunge", text(47))});
    ASSERT_TRUE(wide);
    // Squat and lunge are both 470 wide, the narrowest above 460, and squat comes first. The wall
    // push-up at exactly 460 doesn't qualify, and the desk push-up at 500 is wider than needed.
    EXPECT_EQ(wide->twoLineCue.version.rawValue, "squat");
    // The desk push-up has 50 characters, more than the 47 of squat and lunge.
    EXPECT_EQ(wide->longestCue.version.rawValue, "push-up-desk");

    // Thirty accented letters made of two scalars each are thirty characters, fewer than thirty-one plain
    // ones, though more bytes and code units.
    std::string accented;
    // In UTF-8 each pair takes three bytes, so the string is 90 bytes long but 30 characters;
    // counting bytes would pick it wrongly over 31 plain letters.
    for (int i = 0; i < 30; ++i)
        accented += "e\u0301";
    const auto counted = cardsOf({version("shoulder-rolls", "Roll."), version("push-up-desk", accented),
                                  version("push-up-wall", text(31)), version("squat", text(31))});
    ASSERT_TRUE(counted);
    // The wall push-up and squat tie at 31 characters, and the earlier one wins.
    EXPECT_EQ(counted->longestCue.version.rawValue, "push-up-wall");

    // No wave-one version at all: both fall back to the main card.
    const auto none = cardsOf({version("shoulder-rolls", text(60), 2), version("push-up-desk", "Push.", 2),
                               version("push-up-wall", text(70), 2)});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->twoLineCue, none->main);
    EXPECT_EQ(none->longestCue, none->main);
}

// Covers the three outcomes in order of preference: the version asked for by name, the first
// wave-one version with a switch cue, and the main card.
TEST(OverlayGalleryCards, EachSideFallsBackToTheFirstWithASwitchCue) {
    const std::vector<Version> base{version("shoulder-rolls", "Roll."), version("push-up-desk", "Push."),
                                    version("push-up-wall", "Wall."), version("seated-twist", "Twist."),
                                    version("hip-circles", "Circle.")};
    const auto fallback = cardsOf(base);
    ASSERT_TRUE(fallback);
    // Seated twist and hip circles both qualify; the twist comes first in the library.
    EXPECT_EQ(fallback->eachSide.version.rawValue, "seated-twist");
    ASSERT_TRUE(fallback->eachSide.switchCue);

    // The named version wins even outside wave one.
    auto named = base;
    // Added last and in wave two, so neither its position nor its wave could have won it the
    // place.
    named.push_back(version("neck-stretch-side", "Tilt.", 2));
    EXPECT_EQ(cardsOf(named)->eachSide.version.rawValue, "neck-stretch-side");
    // Done on each side, but only outside wave one: no switch in the pool.
    auto outside = base;
    // Indexes 3 and 4 are the twist and the circles, the two each-side versions in the base list;
    // the order there must stay as it is.
    outside[3].wave = 2;
    outside[4].wave = 2;
    // With no each-side version left in wave one, the card equals main, which the switch-sides
    // state would then draw.
    EXPECT_EQ(cardsOf(outside)->eachSide, cardsOf(outside)->main);
}

} // namespace
} // namespace brevora
