/*
 * Plays a fixed series of inputs, keys and clock steps against one OnboardingWalk, in three parts
 * that follow the order of the pages. Inputs with a label go through walk.input, key presses
 * through walk.key and time through walk.advance, while the fields of host are changed between
 * steps to set what the model will find next. Model, host and clock carry over from step to step,
 * so adding, removing or moving a step can change everything recorded after it.
 */
#include "GoldenWalkScript.hpp"

namespace brevora::testing {

namespace {

using Key = OnboardingFocus::Key;

void walkTheConnectPage(OnboardingWalk& walk) {
    auto& model = *walk.model;
    auto& host = walk.host;
    host.onThisMachine = {Agent::claude, Agent::codex};
    host.failing[Agent::codex] = "~/.codex/hooks.json isn't valid JSON, so Brevora didn't change it.";

    // Saved on the try-one page, with Claude Code connected in an earlier run.
    host.connected = {Agent::claude};
    walk.input("opened", [&] { model.opened(); });
    walk.key(Key::tab);
    walk.key(Key::space);
    walk.key(Key::tab);  // no stops while scanning
    // The scan shows its result after 1.5 seconds when Reduce Motion is off.
    walk.advance(1.5);

    walk.key(Key::tab);
    walk.key(Key::tab);
    walk.key(Key::space);  // Codex unchecked
    walk.key(Key::space);  // and checked again
    walk.key(Key::tab);
    walk.key(Key::space);  // the change sheet: 10 + 3 lines
    // The sheet leaves Tab alone but takes the scrolling keys. Two Page Downs in a row run into
    // the end of the thirteen lines, so Up and Page Up then start from the bottom.
    walk.key(Key::tab);
    walk.key(Key::down);
    walk.key(Key::pageDown);
    walk.key(Key::pageDown);
    walk.key(Key::up);
    walk.key(Key::pageUp);
    walk.key(Key::escape);

    walk.key(Key::returnKey);
    // A step of zero runs what is already due without moving the clock.
    walk.advance(0);
    walk.advance(0.3);
    // The pause is split into 2.39 and 0.01 so that what falls due at the full 2.4 seconds stays
    // apart from anything earlier.
    walk.advance(2.39);
    walk.advance(0.01);
    walk.advance(0.61);

    walk.input("activate back", [&] { model.activate(OnboardingStop::back()); });
    // With the failure gone Codex can connect on the second run, which then needs only the 0.6
    // second pause before the page changes.
    host.failing.clear();
    walk.advance(1.5);
    walk.key(Key::returnKey);
    walk.advance(0.3);
    walk.advance(0.6);
}

void walkTheTryOnePage(OnboardingWalk& walk) {
    auto& model = *walk.model;
    auto& host = walk.host;
    // Thirty seconds without a prompt bring up the nothing-yet hints. The arrival and its
    // withdrawal below are followed by the same wait again.
    walk.advance(30);
    walk.input("prompt from cursor", [&] { model.promptArrived(Agent::cursor, std::nullopt, std::nullopt); });
    walk.input("arrival withdrawn", [&] { model.arrivalWithdrawn(); });
    walk.advance(30);
    walk.input("not now", [&] { model.notNow(); });
    walk.input("first exercise presented", [&] { model.firstExercisePresented(); });
    walk.input("first exercise ended completed", [&] { model.firstExerciseEnded(Outcome::completed); });
    // A second ending, sent after the first has already moved the walk to the next page.
    walk.input("first exercise ended deferred", [&] { model.firstExerciseEnded(Outcome::deferred); });

    // Back to the page, as another run would come to it, with only Codex, which has not been trusted yet.
    host.connected = {Agent::codex};
    walk.input("go tryOne", [&] { model.go(OnboardingPage::tryOne); });
    // Longer than the 0.61 second transition, so the inputs that follow meet a settled page.
    walk.advance(1);
    walk.input("open codex", [&] { model.openCodex(); });
    walk.input("not now", [&] { model.notNow(); });

    // And with no agent that can send a prompt.
    host.connected = {};
    walk.input("go tryOne", [&] { model.go(OnboardingPage::tryOne); });
    walk.advance(1);
    walk.input("not now", [&] { model.notNow(); });
    // The page is entered a second time because Not now has just left it; this time Return presses
    // its primary button, which starts the exercise without a prompt.
    walk.input("go tryOne", [&] { model.go(OnboardingPage::tryOne); });
    walk.advance(1);
    walk.key(Key::returnKey);
    walk.input("first exercise presented", [&] { model.firstExercisePresented(); });
    walk.input("first exercise ended deferred", [&] { model.firstExerciseEnded(Outcome::deferred); });
    walk.advance(1);
}

void walkTheChoicePages(OnboardingWalk& walk) {
    auto& model = *walk.model;
    walk.key(Key::space);  // nothing focused
    walk.input("tap neck", [&] { model.tapFocus(FocusArea::neck); });
    walk.input("tap hips", [&] { model.tapFocus(FocusArea::hips); });
    // Neck and hips already fill the limit of two, so this tap is refused and a hint shows for 4
    // seconds. The refused tap on legs 2 seconds later starts that time afresh, hence 3.99 and
    // then 0.01.
    walk.input("tap core", [&] { model.tapFocus(FocusArea::core); });
    walk.advance(2);
    walk.input("tap legs", [&] { model.tapFocus(FocusArea::legs); });
    walk.advance(3.99);
    walk.advance(0.01);
    walk.input("tap core", [&] { model.tapFocus(FocusArea::core); });
    // Hips is one of the two chosen, so this tap takes it off again.
    walk.input("tap hips", [&] { model.tapFocus(FocusArea::hips); });
    walk.input("fitness regularly", [&] { model.setFitness(Fitness::regularly); });
    walk.key(Key::returnKey);
    walk.advance(0.61);

    walk.input("tile dumbbells", [&] { model.toggleTile(KitTile::dumbbells); });
    // With the dumbbells tile on, four Tabs pass band, dumbbells and one, and land on pair.
    walk.key(Key::tab);
    walk.key(Key::tab);
    walk.key(Key::tab);
    walk.key(Key::tab);
    walk.key(Key::space);  // a pair
    walk.input("dumbbells none", [&] { model.setDumbbells(Kit::Dumbbells::none); });
    walk.input("tile dumbbells", [&] { model.toggleTile(KitTile::dumbbells); });
    walk.input("tile band", [&] { model.toggleTile(KitTile::band); });
    walk.input("tile floor", [&] { model.toggleTile(KitTile::floor); });
    walk.key(Key::returnKey);
    walk.advance(0.61);

    // Every undo case of the hours, from Until 19:00 without a start.
    walk.input("from 23:00", [&] { model.setFrom(1380); });
    walk.input("until 02:00", [&] { model.setUntil(120); });
    walk.input("from 23:00", [&] { model.setFrom(1380); });
    walk.input("until 22:00", [&] { model.setUntil(1320); });
    walk.input("from any time", [&] { model.setFrom(std::nullopt); });
    walk.input("until 03:50", [&] { model.setUntil(230); });
    walk.input("until 05:00", [&] { model.setUntil(300); });
    walk.input("toggle saturday", [&] { model.toggleDay(Weekday::saturday); });
    walk.key(Key::tab);
    walk.key(Key::space);  // the hours popover
    walk.key(Key::tab);
    walk.key(Key::space);  // open at login
    // The first Return presses Done. The second Return and the direct press after it check that
    // finishing twice adds nothing.
    walk.key(Key::returnKey);
    walk.key(Key::returnKey);
    walk.input("done again", [&] { model.pressPrimary(); });

    walk.input("go hiddenIcon", [&] { model.go(OnboardingPage::hiddenIcon); });
    walk.advance(0.61);
    walk.key(Key::tab);
    walk.key(Key::space);
    walk.key(Key::returnKey);
    walk.input("closed", [&] { model.closed(); });
}

} // namespace

void walkEveryPage(OnboardingWalk& walk) {
    // Ends on the try-one page, where the next part starts without a page change of its own.
    walkTheConnectPage(walk);
    walkTheTryOnePage(walk);
    walkTheChoicePages(walk);
}

} // namespace brevora::testing
