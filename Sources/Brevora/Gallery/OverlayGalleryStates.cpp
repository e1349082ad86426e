/*
 * Builds the list of overlay states, each a name, a caption, a look and a drive that can be run
 * later on a stage. StateList turns short rows into such cases, and its builders cover the
 * sequences that recur, such as a swap, an ending or a snooze. A drive runs in a fixed order: it
 * puts the fixture answers on the stage, makes the session, then moves both through the chained
 * steps of Scene. The time a row gives is mostly counted from its last action, so rows that differ
 * in that number alone show one sequence at several moments. The drives share one copy of the
 * cards.
 */
#include "Brevora/Gallery/OverlayGallery.hpp"

#include <algorithm>
#include <utility>

#include "Brevora/Gallery/GalleryStage.hpp"
#include "BrevoraCore/Session/ExerciseSession.hpp"

namespace brevora {

namespace {

using Cards = OverlayGallery::Cards;
using Card = ExerciseCard Cards::*;
using Key = OverlayKeyEvent::Key;

// A drive under way: the stage and the session built on it, moved by the steps the states are written in.
struct Scene {
    // A reference, so a Scene must not outlive the drive that made it. The session is shared
    // because the drive hands it to its caller at the end.
    GalleryStage& stage;
    std::shared_ptr<ExerciseSession> session;

    // Inside the countdown, past the type-ahead guard, so the steps that follow are taken.
    Scene& early(double fraction) {
        // The fraction is of the card's whole length, counted from the current moment. On a 30 s
        // card early(0.5) advances 15 s; if that is less than the guard plus 0.1 s, the longer
        // time is used, since input inside the guard would not be taken.
        const double seconds = session->card().seconds;
        stage.advance(std::max(seconds * fraction, ExerciseSession::typeAheadGuard + 0.1));
        return *this;
    }
    // The countdown is over and Done is there.
    Scene& ready() {
        // Advances by the full length whatever has already passed, so it belongs at the start of a
        // chain. A 30 s card is moved by 31 s, which leaves the clock clearly beyond the end
        // instead of right on it.
        stage.advance(session->card().seconds + 1.0);
        return *this;
    }
    Scene& plus(double seconds) {
        stage.advance(seconds);
        return *this;
    }
    Scene& more() {
        // The same press opens the row and closes it again, so the closing states call this twice.
        session->pressMore(false);
        return *this;
    }
    Scene& tab() { return press(Key::tab); }
    Scene& returnKey() { return press(Key::activate); }
    Scene& right() { return press(Key::right); }
    Scene& left() { return press(Key::left); }
    // Only down: the key stays held.
    Scene& escKeyDown() {
        // Goes through the session's key handling, which lets an open row react to Esc first.
        // holdEsc below starts the hold directly.
        session->handleKey(OverlayKeyEvent(Key::escape, true, false, false));
        return *this;
    }
    Scene& holdEsc() {
        // No release follows, so the hold goes on for as long as the next steps advance the clock.
        session->escDown();
        return *this;
    }
    Scene& done() {
        session->complete();
        return *this;
    }
    Scene& agentDone() {
        session->agentDidFinish();
        return *this;
    }
    Scene& choose(SwapReason reason) {
        session->choose(reason);
        return *this;
    }
    Scene& answer(Rating rating) {
        session->answer(rating);
        return *this;
    }
    Scene& pointerOverFeedback() {
        session->pointerOverFeedback(true);
        return *this;
    }
    // The More row open: with the keyboard Tab to … and Return, which puts the focus on the first reason.
    Scene& choosing(bool keyboard, bool whenReady) {
        if (whenReady)
            ready();
        else
            early(0.5);
        // The first Tab lands on Done and the second on …, so Return then activates it. The other
        // branch opens the row without moving the focus through the controls.
        return keyboard ? tab().tab().returnKey() : more();
    }

private:
    Scene& press(Key key) {
        // Both halves of the key press are sent with no clock movement between them, so the key is
        // not left held for the steps that follow.
        session->handleKey(OverlayKeyEvent(key, true, false, false));
        session->handleKey(OverlayKeyEvent(key, false, false, false));
        return *this;
    }
};

// How one state's session is made and moved. The fixture answers go on the stage before the session exists.
struct Recipe {
    // A member pointer rather than a card: the recipe names which card it wants, and the drive
    // looks it up in the shared cards when it runs.
    Card card = &Cards::main;
    // Exercises already done today, not counting this one: 2 here leads to "That's 3 today."
    int before = 1;
    // The count over all time before this exercise. The default of 24 makes this the 25th, away
    // from the counts that the milestone rows set up, 9, 499 and 999.
    std::optional<int> lifetime = 24;
    bool agentWorking = true;
    std::function<void(GalleryStage&, const Cards&)> fixtures{};
    std::function<void(Scene&)> steps{};
};

// A line without a card is a valid answer: it stands for a swap that found no replacement. A card
// without a line is a swap that says nothing.
struct SwapTo {
    std::optional<Card> card;
    std::optional<Acknowledgement> line;
};

// The answer is fixed here and not worked out from the reason, so a row has to pass a card and a
// line that suit the reason it picks. The card pointer is resolved when the drive runs, and the
// settings changes stay empty.
std::function<void(GalleryStage&, const Cards&)> swapResult(SwapTo to) {
    return [to](GalleryStage& stage, const Cards& cards) {
        stage.swapResult = SwapResult{.card = to.card ? std::optional(cards.*(*to.card)) : std::nullopt,
                                      .acknowledgement = to.line,
                                      .settingsChanges = {}};
    };
}

// The counterpart for a session that ends instead of swapping. An empty optional gives an ending
// without a line.
std::function<void(GalleryStage&, const Cards&)> endResult(std::optional<Acknowledgement> line) {
    return [line](GalleryStage& stage, const Cards&) { stage.endResult = EndResult{line, {}}; };
}

// Makes the stage treat the coming snooze as one that starts a pause, so the session can show this
// while Esc is still held.
std::function<void(GalleryStage&, const Cards&)> pauseForecast() {
    return [](GalleryStage& stage, const Cards&) { stage.snoozePauses = true; };
}

// Each of the three looks below differs from this one in a single flag, so a picture shows the
// effect of one setting at a time.
constexpr OverlayLook plain{};
constexpr OverlayLook increaseContrast{.increaseContrast = true};
constexpr OverlayLook reduceTransparency{.reduceTransparency = true};
constexpr OverlayLook reduceMotion{.reduceMotion = true};

// The catalogue as it is written: rows of recipes, most of them made by a few builders.
class StateList {
public:
    // The cards are copied once into shared, constant storage. The drives keep that copy alive, so
    // they still work after this list and the caller's cards are gone.
    explicit StateList(const Cards& cards) : cards_(std::make_shared<const Cards>(cards)) {}

    // Moves the cases out, so it is meant as the last call on the list.
    std::vector<OverlayGallery::Case> take() { return std::move(cases_); }

    // The standard session moved by the steps.
    void row(std::string name, std::string caption, std::function<void(Scene&)> steps,
             OverlayLook look = plain, std::optional<FocusStop> hovered = std::nullopt) {
        add(std::move(name), std::move(caption), Recipe{.steps = std::move(steps)}, look, hovered);
    }

    void add(std::string name, std::string caption, Recipe recipe, OverlayLook look = plain,
             std::optional<FocusStop> hovered = std::nullopt) {
        cases_.push_back({.name = std::move(name),
                          .caption = std::move(caption),
                          .look = look,
                          .hovered = hovered,
                          .drive = [cards = cards_, recipe = std::move(recipe)](GalleryStage& stage) {
                              // The fixtures must be on the stage before the session is made in
                              // the next statement, and the steps need that session. Nothing
                              // captured is changed, so a drive can run again on another fresh
                              // stage.
                              if (recipe.fixtures) recipe.fixtures(stage, *cards);
                              Scene scene{stage, stage.session((*cards).*recipe.card, recipe.before,
                                                               recipe.lifetime, recipe.agentWorking)};
                              if (recipe.steps) recipe.steps(scene);
                              return scene.session;
                          }});
    }

    // The moment is counted from the choice, not from the start. On a 30 s card with at = 0.2 the
    // clock moves 15 s, then 0.5 s for the row to open, then 0.2 s into the swap.
    void swapped(std::string name, std::string caption, SwapReason reason, Card to,
                 std::optional<Acknowledgement> line, double at, OverlayLook look = plain) {
        add(std::move(name), std::move(caption),
            Recipe{
                .fixtures = swapResult({to, line}),
                .steps = [reason, at](Scene& s) { s.early(0.5).more().plus(0.5).choose(reason).plus(at); }},
            look);
    }

    // Takes no reason, because these states are all reached through It hurts. The steps match
    // those of a swap; the missing card in the fixture is what keeps the same exercise on screen.
    void noReplacement(std::string name, std::string caption, double at, OverlayLook look = plain) {
        add(std::move(name), std::move(caption),
            Recipe{
                .fixtures = swapResult({std::nullopt, Acknowledgement::gentlerNextTime()}),
                .steps =
                    [at](Scene& s) { s.early(0.5).more().plus(0.5).choose(SwapReason::itHurts).plus(at); }},
            look);
    }

    // Waits for Done before opening the row, where swapped stops half way through the countdown.
    // That is what turns the same choice of a reason into an ending.
    void ended(std::string name, std::string caption, SwapReason reason, std::optional<Acknowledgement> line,
               double at, OverlayLook look = plain) {
        add(std::move(name), std::move(caption),
            Recipe{.fixtures = endResult(line),
                   .steps = [reason, at](Scene& s) { s.ready().more().plus(0.5).choose(reason).plus(at); }},
            look);
    }

    // The moment is counted from the end of the hold: with at = 0.3 the clock moves escHold + 0.3
    // s after Esc goes down, so the snooze has already begun.
    void snoozed(std::string name, std::string caption, double at, OverlayLook look = plain) {
        row(
            std::move(name), std::move(caption),
            [at](Scene& s) { s.early(0.4).holdEsc().plus(ExerciseSession::escHold + at); }, look);
    }

    struct Done {
        Card card = &Cards::main;
        // Starts from 0, unlike Recipe, so a row that leaves it out shows the first exercise of
        // the day.
        int before = 0;
        std::optional<int> lifetime = 24;
        bool stepUp = false;
        double at = 0;
    };
    // The moment is counted from completion. The step-up flag is set on the stage even when false,
    // before the session exists.
    void done(std::string name, std::string caption, Done when, OverlayLook look = plain) {
        add(std::move(name), std::move(caption),
            Recipe{.card = when.card,
                   .before = when.before,
                   .lifetime = when.lifetime,
                   .fixtures = [stepUp = when.stepUp](GalleryStage& stage,
                                                      const Cards&) { stage.stepUp = stepUp; },
                   .steps = [at = when.at](Scene& s) { s.ready().done().plus(at); }},
            look);
    }

    // The feedback row waiting for an answer, 0.4 s after it appeared, then the extra step and 0.4 s more.
    void feedback(std::string name, std::string caption, std::optional<FocusStop> hovered, bool stepUp,
                  OverlayLook look = plain, std::function<void(Scene&)> extra = {}) {
        add(std::move(name), std::move(caption),
            Recipe{.card = &Cards::feedback,
                   .fixtures = [stepUp](GalleryStage& stage, const Cards&) { stage.stepUp = stepUp; },
                   .steps =
                       [extra = std::move(extra)](Scene& s) {
                           // The row appears feedbackDelay after Done, so the wait is written
                           // relative to that constant and follows it if it changes. With the last
                           // step the picture is taken 0.8 s after the row appeared.
                           s.ready().done().plus(ExerciseSession::feedbackDelay + 0.4);
                           if (extra) extra(s);
                           s.plus(0.4);
                       }},
            look, hovered);
    }

    void answered(std::string name, std::string caption, Rating rating, std::optional<Acknowledgement> line) {
        add(std::move(name), std::move(caption),
            Recipe{
                .card = &Cards::feedback,
                .fixtures = endResult(line),
                .steps =
                    [rating](Scene& s) {
                        // The answer comes 0.6 s after the row appeared, and the picture 0.4 s
                        // after the answer.
                        s.ready().done().plus(ExerciseSession::feedbackDelay + 0.6).answer(rating).plus(0.4);
                    }},
            plain);
    }

private:
    std::shared_ptr<const Cards> cards_;
    std::vector<OverlayGallery::Case> cases_;
};

} // namespace

// The order of the calls below is the order of the result. Nothing is driven here: the steps are
// stored and run when a case's drive is called.
std::vector<OverlayGallery::Case> OverlayGallery::states(const Cards& cards) {
    using enum SwapReason;
    using A = Acknowledgement;
    StateList c(cards);

    // Counting and ready.
    c.row("counting-start", "Counting: just appeared, … beside Done", [](Scene& s) { s.plus(0.3); });
    c.row("counting-half", "Counting: Done half full", [](Scene& s) { s.early(0.5); });
    // On a 25 s card this is 23 s in, close to the end but still counting.
    c.row("counting-late", "Counting: Done nearly full", [](Scene& s) { s.early(0.92); });
    c.row("ready", "Ready: Done available", [](Scene& s) { s.ready(); });
    // The agent finishes during the countdown. On a 20 s card the picture is taken 9 s in, when
    // Done would otherwise still be filling.
    c.row("ready-agent-done", "Ready early: Your agent is done",
          [](Scene& s) { s.early(0.4).agentDone().plus(1); });

    // First run: the onboarding's first exercise, nothing done before.
    c.add("first-run", "Onboarding's first exercise: no …",
          {.card = &Cards::firstRun, .before = 0, .lifetime = 0, .steps = [](Scene& s) { s.early(0.4); }});
    // Same card, counts and moment as the first-run state; the difference is that no agent is
    // working.
    c.add(
        "no-agent", "Try one without a prompt: Hold [esc] to snooze",
        {.card = &Cards::firstRun, .before = 0, .lifetime = 0, .agentWorking = false, .steps = [](Scene& s) {
             s.early(0.4);
         }});

    // Cue layout.
    c.add("cue-two-lines", "A cue just over one line: two balanced lines",
          {.card = &Cards::twoLineCue, .steps = [](Scene& s) { s.early(0.4); }});
    c.add("longest-cue", "The longest cue: wrapped within 460 pt",
          {.card = &Cards::longestCue, .steps = [](Scene& s) { s.early(0.4); }});
    // Taken at 0.6 and not 0.5, so the change of sides at half way has already happened.
    c.add("switch-sides", "Each side, half way: Switch sides. in the cue's place",
          {.card = &Cards::eachSide, .steps = [](Scene& s) { s.early(0.6); }});

    // Keyboard focus and pointer.
    c.row("focus-done", "Keyboard: the first Tab rings Done", [](Scene& s) { s.early(0.5).tab(); });
    c.row("focus-more", "Keyboard: focus on … (raised)", [](Scene& s) { s.early(0.5).tab().tab(); });
    // Completes the Tab order from the two states before it: Done, then …, then the esc key.
    c.row("focus-esc-key", "Keyboard: focus on the esc key",
          [](Scene& s) { s.early(0.5).tab().tab().tab(); });
    // Return is pressed and released at once, so the 1.2 s of fill come from the control itself
    // and not from a held key.
    c.row("esc-self-running", "Return on the esc key: the fill runs by itself, 1.2 s in",
          [](Scene& s) { s.early(0.5).tab().tab().tab().returnKey().plus(1.2); });
    // The pointer is described to the drawing through hovered; the session's steps are the same as
    // for the half-full Done.
    c.row(
        "hover-more", "The pointer over … (raised)", [](Scene& s) { s.early(0.5); }, plain,
        FocusStop::more());

    // The More row.
    c.row("choosing-opening", "The … row opening, 0.1 s in", [](Scene& s) { s.early(0.5).more().plus(0.1); });
    c.row("choosing-opening-late", "The … row opening, 0.2 s in: ✕ sliding into place",
          [](Scene& s) { s.early(0.5).more().plus(0.2); });
    c.row("choosing", "Choosing: Can't do it here · Too hard · It hurts · I don't get it  ✕",
          [](Scene& s) { s.early(0.5).more().plus(0.5); });
    // Ends in the same open row as the state before it, but reached by keys, which is why a reason
    // has the focus.
    c.row("choosing-keyboard", "Opened from the keyboard: focus on the first reason",
          [](Scene& s) { s.choosing(true, false).plus(0.5); });
    c.row("choosing-keyboard-moved", "→ in the row: focus on Too hard",
          [](Scene& s) { s.choosing(true, false).plus(0.5).right(); });
    c.row("choosing-focus-cancel", "← from the first reason wraps to ✕",
          [](Scene& s) { s.choosing(true, false).plus(0.5).left(); });
    // The focus stays out of the row here, since it was opened without keys; the highlight comes
    // from the hovered stop.
    c.row(
        "choosing-hover", "The pointer over Too hard", [](Scene& s) { s.early(0.5).more().plus(0.5); }, plain,
        FocusStop::forReason(tooHard));
    // The second press finds the row open and closes it; 0.15 s later it is still on its way.
    c.row("choosing-closing", "✕: the row closing, 0.15 s in",
          [](Scene& s) { s.early(0.5).more().plus(0.5).more().plus(0.15); });
    c.row("choosing-ready", "The … row while Done is available",
          [](Scene& s) { s.ready().more().plus(0.5); });

    // Swaps.
    c.swapped("swap-picked", "Too hard picked: the pill fills", tooHard, &Cards::easier, A::easierNextTime(),
              0.06);
    // This state and the ones just before and after it replay one swap at 0.06, 0.2, 0.4 and 0.8 s
    // after the choice. The 0.8 s used for the last is also the settled moment of the other swaps.
    c.swapped("swap-leaving", "The swap, 0.2 s: the row and the old exercise leave", tooHard, &Cards::easier,
              A::easierNextTime(), 0.2);
    c.swapped("swap-rising", "The swap, 0.4 s: the new exercise rises in", tooHard, &Cards::easier,
              A::easierNextTime(), 0.4);
    c.swapped("swapped-too-hard", "Swapped by Too hard: Easier next time. · hold [esc] …", tooHard,
              &Cards::easier, A::easierNextTime(), 0.8);
    c.swapped("swapped-cant-do-it-here", "Swapped by Can't do it here: no line", cantDoItHere,
              &Cards::elsewhere, std::nullopt, 0.8);
    c.swapped("swapped-it-hurts", "Swapped by It hurts: Noted. Gentler next time.", itHurts, &Cards::gentle,
              A::gentlerNextTime(), 0.8);
    // No earlier history of hurts is set up for this state or the two after it. They run the steps
    // of the plain It hurts swap and differ in the line the fixture supplies.
    c.swapped("swapped-stop-message", "The first It hurts ever: the stop message in the line, 4 s", itHurts,
              &Cards::gentle, A::stopMessage(), 0.8);
    c.swapped("swapped-careful-with", "A second hurt in a region: Noted. Gentler on your wrists from now on.",
              itHurts, &Cards::gentle, A::carefulWith(Joint::wrists), 0.8);
    c.swapped("swapped-hidden", "It hurts at the lowest rung: Noted. That exercise is now hidden.", itHurts,
              &Cards::gentle, A::hidden(), 0.8);
    c.swapped("swapped-unclear", "Swapped by I don't get it: no line", unclear, &Cards::elsewhere,
              std::nullopt, 0.8);
    // The 3 s let the new exercise settle before … is pressed again. The session then offers the
    // shorter row because a swap has already taken place in it.
    c.add("swapped-row", "After a swap, … opens It hurts and I don't get it",
          {.fixtures = swapResult({&Cards::easier, A::easierNextTime()}), .steps = [](Scene& s) {
               s.early(0.5).more().plus(0.5).choose(tooHard).plus(3).more().plus(0.5);
           }});
    c.add("swapped-unclear-row", "After I don't get it, … opens It hurts and I don't get it again: no limit",
          {.fixtures = swapResult({&Cards::elsewhere, std::nullopt}), .steps = [](Scene& s) {
               s.early(0.5).more().plus(0.5).choose(unclear).plus(3).more().plus(0.5);
           }});

    // No replacement found.
    c.noReplacement("no-replacement-picked", "No replacement found, 0.1 s: It hurts shows filled", 0.1);
    c.noReplacement("no-replacement-closing",
                    "No replacement found, 0.3 s: the row closes, It hurts filled, Done returning", 0.3);
    c.noReplacement("no-replacement", "No replacement found: the same exercise, Noted. Gentler next time.",
                    0.8);

    // Holding Esc and snoozing.
    c.row("holding-1s", "Holding esc: 1 s of 3, … inert", [](Scene& s) { s.early(0.4).holdEsc().plus(1); });
    // Half a second short of the full hold, so nothing has been snoozed yet.
    c.row("holding-later", "Holding esc: 2.5 s of 3", [](Scene& s) { s.early(0.4).holdEsc().plus(2.5); });
    // Sends a real key event, because the row is open and the session has to close it before the
    // hold starts. The key stays down for the 1 s that follows.
    c.row("holding-from-row", "Esc in the … row: the row closes and the hold starts",
          [](Scene& s) { s.early(0.5).more().plus(0.5).escKeyDown().plus(1); });
    c.snoozed("snoozed-early", "Snoozed, 0.3 s in", 0.3);
    c.snoozed("snoozed-1s", "Snoozed, 1 s in", 1);

    // A snooze that starts a back-off.
    c.add("pause-forecast-held", "A snooze that starts a back-off, held 1.5 s: [esc] Pausing until 17:40",
          {.fixtures = pauseForecast(), .steps = [](Scene& s) { s.early(0.4).holdEsc().plus(1.5); }});
    // Drives the same hold as the early snooze; the forecast fixture is what makes it end in
    // Paused instead of Snoozed.
    c.add("paused-early", "Paused, 0.3 s in: ☾ Paused / until 17:40",
          {.fixtures = pauseForecast(),
           .steps = [](Scene& s) { s.early(0.4).holdEsc().plus(ExerciseSession::escHold + 0.3); }});
    c.add("paused-1s", "Paused, 1 s in: ☾ Paused / until 17:40",
          {.fixtures = pauseForecast(),
           .steps = [](Scene& s) { s.early(0.4).holdEsc().plus(ExerciseSession::escHold + 1); }});

    // Done and the reward lines.
    c.done("done-check", "Done at 0.12 s: the check lands, the sparks leave (no ring), … fading",
           {.before = 2, .at = 0.12});
    c.done("done-arriving",
           "Done at 0.2 s: the line arriving on the second beat, rising 4 pt beside the sparks",
           {.before = 2, .at = 0.2});
    // Zero done today but 24 in all, so the line speaks of today and not of the first ever.
    c.done("done-first-today", "Done: Nice. That's your first today. (17 pt medium; lifts at 1.25 s)",
           {.before = 0, .at = 0.6});
    c.done("done-today", "Done: Nice. That's 3 today.", {.before = 2, .at = 0.6});
    // Here the lifetime count is zero as well, which is what makes it the first exercise ever.
    c.done("done-first-ever", "Onboarding's first exercise: Nice. That's your first. (news: lifts at 1.85 s)",
           {.card = &Cards::firstRun, .before = 0, .lifetime = 0, .at = 0.6});
    // Both a milestone and a step-up are set up, 9 + 1 = 10 and stepUp, so that the picture shows
    // which line wins.
    c.done("done-milestone", "Done: Nice. That's your 10th. (a milestone wins over a step-up)",
           {.before = 1, .lifetime = 9, .stepUp = true, .at = 0.6});
    c.done("done-milestone-500", "Done: Nice. That's your 500th.", {.before = 3, .lifetime = 499, .at = 0.6});
    c.done("done-milestone-1000", "Done: Nice. That's your 1,000th. (the longest milestone line)",
           {.before = 3, .lifetime = 999, .at = 0.6});
    // Keeps the default lifetime of 24, so no milestone competes with the step-up line.
    c.done("done-step-up", "Done after a step up: Nice. That's harder than last time. (lifts at 1.25 s)",
           {.before = 1, .stepUp = true, .at = 0.6});
    // Uses done and not feedback, because the moment lies before the row appears and feedback
    // waits past that point.
    c.done("done-feedback-turn",
           "A feedback turn at 0.4 s, before the row: the checked pill and the sparks, the line at 15 pt",
           {.card = &Cards::feedback, .before = 2, .at = 0.4});

    // The feedback row.
    c.add("feedback-arriving", "Feedback row arriving, 0.15 s after it appears",
          {.card = &Cards::feedback,
           .steps = [](Scene& s) { s.ready().done().plus(ExerciseSession::feedbackDelay + 0.15); }});
    // This state and the next differ in the step-up flag alone, so the pair shows the row under
    // both reward lines.
    c.feedback("feedback-offered", "Feedback row: Too easy · Just right · Too hard, the line at 15 pt",
               std::nullopt, false);
    c.feedback(
        "feedback-after-step-up",
        "A new version's check: Nice. That's harder than last time. at 15 pt under the row, which leads",
        std::nullopt, true);
    // The Tab comes once the row has been up for 0.4 s, and the closing 0.4 s let the focus ring
    // settle.
    c.feedback("feedback-focused", "Feedback row: Tab enters on Just right", std::nullopt, false, plain,
               [](Scene& s) { s.tab(); });
    // The pointer is given twice: hovered tells the drawing which pill to raise, and the step
    // tells the session that the pointer is over the row.
    c.feedback("feedback-hover", "Feedback row: the pointer over Too easy",
               FocusStop::forAnswer(Rating::tooEasy), false, plain,
               [](Scene& s) { s.pointerOverFeedback(); });
    c.answered("feedback-too-easy", "Answered Too easy: Harder next time.", Rating::tooEasy,
               A::harderNextTime());
    c.answered("feedback-too-hard", "Answered Too hard: Easier next time.", Rating::tooHard,
               A::easierNextTime());
    // An empty line is passed on purpose, so this answer closes the row without an
    // acknowledgement.
    c.answered("feedback-just-right", "Answered Just right: no line", Rating::justRight, std::nullopt);

    // Endings by a reason while Done is available.
    c.ended("ended-column-leaves", "Too hard while Ready, 0.2 s: the column leaves with its row", tooHard,
            A::easierNextTime(), 0.2);
    // Continues the ending from the state before it: 0.2 s after the choice the column leaves, at
    // 0.4 s the line arrives, and at 0.8 s it rests.
    c.ended("ended-arriving", "Too hard while Ready, 0.4 s: the line arrives", tooHard, A::easierNextTime(),
            0.4);
    c.ended("ended-too-hard", "Too hard while Ready: ended, Easier next time.", tooHard, A::easierNextTime(),
            0.8);
    c.ended("ended-stop-message", "It hurts, the first ever: the stop message in the cue's style", itHurts,
            A::stopMessage(), 0.8);
    c.ended("ended-careful-with",
            "It hurts, a second in a region: Noted. Gentler on your lower back from now on.", itHurts,
            A::carefulWith(Joint::lowerBack), 0.8);
    c.ended("ended-hidden", "It hurts at the lowest rung: Noted. That exercise is now hidden.", itHurts,
            A::hidden(), 0.8);
    c.ended("ended-gentler", "It hurts while Ready: Noted. Gentler next time.", itHurts, A::gentlerNextTime(),
            0.8);
    // Needs both answers on the stage, since the first reason asks for a swap and the second for
    // an ending. Neither builder above sets both, so the recipe is written out.
    c.add(
        "ended-after-swap", "It hurts after a swap: ends it, Noted. Gentler next time.",
        {.fixtures =
             [](GalleryStage& stage, const Cards& cards) {
                 // The two makers return functions, which are called here right away on the same
                 // stage; they fill different fields, so their order does not matter.
                 swapResult({&Cards::easier, A::easierNextTime()})(stage, cards);
                 endResult(A::gentlerNextTime())(stage, cards);
             },
         .steps =
             [](Scene& s) {
                 // Unlike the other endings this one never waits for Done: the second choice ends
                 // the session because a swap has already been used.
                 s.early(0.5).more().plus(0.5).choose(tooHard).plus(3).more().plus(0.5).choose(itHurts).plus(
                     0.8);
             }});

    // Increase Contrast.
    c.row(
        "increase-contrast", "Increase Contrast: counting, focus on Done",
        [](Scene& s) { s.early(0.5).tab(); }, increaseContrast);
    c.row(
        "increase-contrast-row", "Increase Contrast: the … row",
        [](Scene& s) { s.early(0.5).more().plus(0.5); }, increaseContrast);
    // Two done before plus this one gives the 3 in the caption.
    c.done("increase-contrast-done", "Increase Contrast: Nice. That's 3 today. (17 pt medium, 100%)",
           {.before = 2, .at = 0.6}, increaseContrast);
    c.done("increase-contrast-done-feedback-turn",
           "Increase Contrast: a feedback turn at 0.4 s, before the row; the line at 15 pt, 100%",
           {.card = &Cards::feedback, .before = 2, .at = 0.4}, increaseContrast);
    c.feedback("increase-contrast-feedback-after-step-up",
               "Increase Contrast: the step-up line at 15 pt under the row, which still leads", std::nullopt,
               true, increaseContrast);

    // Reduce Transparency.
    c.row(
        "reduce-transparency", "Reduce Transparency: a near-black backdrop", [](Scene& s) { s.early(0.5); },
        reduceTransparency);

    // Reduce Motion.
    c.row(
        "reduce-motion-row", "Reduce Motion: the row crossfading, 0.1 s in",
        [](Scene& s) { s.early(0.5).more().plus(0.1); }, reduceMotion);
    // Taken at 0.1 s, while the crossfade is under way; the states with motion use other moments
    // because their parts move one after another.
    c.swapped("reduce-motion-swap", "Reduce Motion: the swap crossfading, 0.1 s in", tooHard, &Cards::easier,
              A::easierNextTime(), 0.1, reduceMotion);
    c.row(
        "reduce-motion-closing", "Reduce Motion: ✕, the row crossfading back, 0.1 s in",
        [](Scene& s) { s.early(0.5).more().plus(0.5).more().plus(0.1); }, reduceMotion);
    // Falls between the 0.1 s and 0.3 s moments used for the same sequence with motion.
    c.noReplacement("reduce-motion-no-replacement",
                    "Reduce Motion: no replacement, 0.2 s: It hurts filled, the row crossfading back", 0.2,
                    reduceMotion);
    c.ended("reduce-motion-ending", "Reduce Motion: a reason's ending crossfading, 0.1 s in", tooHard,
            A::easierNextTime(), 0.1, reduceMotion);
    c.done("reduce-motion-done-arriving",
           "Reduce Motion: Done at 0.2 s, the line crossfading in where it rests; no sparks, pop or rise",
           {.before = 2, .at = 0.2}, reduceMotion);
    // Written out with add, because the feedback builder waits at least 0.8 s and would miss the
    // fade.
    c.add("reduce-motion-feedback-arriving",
          "Reduce Motion: the feedback row crossfading in, 0.1 s after it appears",
          {.card = &Cards::feedback,
           .steps = [](Scene& s) { s.ready().done().plus(ExerciseSession::feedbackDelay + 0.1); }},
          reduceMotion);
    c.snoozed("reduce-motion-snoozed", "Reduce Motion: Snoozed, 0.3 s in", 0.3, reduceMotion);

    return c.take();
}

} // namespace brevora
