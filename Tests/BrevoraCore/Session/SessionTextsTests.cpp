/*
 * Checks the exact wording that the session's announcements, status line, snooze copy and swap
 * reasons produce, and what a swap reason does to the exercise. The first test is table driven: a
 * row holds a closure and the English it must give, and one loop at the end runs them. It installs
 * no localization, so it relies on English being current by default. The later tests call the
 * functions directly, and the last one makes a German localization current for the length of a
 * callback to see how a translated phrase is split around its key slot.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/SwapReason.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Session/Announcement.hpp"
#include "BrevoraCore/Session/ReasonEffect.hpp"
#include "BrevoraCore/Session/SnoozeCopy.hpp"
#include "BrevoraCore/Session/StatusLineContent.hpp"

namespace brevora {
namespace {

using Content = StatusLineContent;
using Half = StatusLineContent::AgentHalf;
using A = Acknowledgement;

// Handed to text, spoken and agentText, which give it back unchanged wherever the acknowledgement
// is stopMessage. At namespace scope the closures below can use it without capturing it.
const std::string stop = "Stop if anything hurts.";

// One row of the table. The closure is stored and not run until the loop, and std::function lets
// lambdas of different types share one vector.
struct Text {
    // Printed when the row fails, the only hint at which row it was, so keep it distinct.
    const char* name;
    std::function<std::string()> render;
    std::string english;
};

// Every English text the overlay's vocabulary speaks or shows, rendered through its accessor.
TEST(SessionTexts, RenderInEnglishExactly) {
    // Returns a closure that owns a copy of the announcement. The temporary built in a row is gone
    // by the time the loop calls the closure, so capturing it by reference would leave it
    // dangling.
    const auto announce = [](Announcement a) { return [a] { return a.text(stop); }; };
    // The spoken line joins the snooze hint to the agent half with a comma in place of its full
    // stop: "Easier next time." becomes "Easier next time, hold escape to snooze". The stop
    // sentence keeps its full stop and the hint follows as a sentence of its own. With no agent
    // half the hint stands alone and starts with a capital.
    const auto spoken = [](Content c) { return [c] { return c.spoken(stop); }; };
    // agentText is optional. For a row that has none, value() throws and ends the loop, so use
    // this helper only with content that has an agent text.
    const auto agent = [](Content c) { return [c] { return c.agentText(stop).value(); }; };
    // Takes a pointer to a const member function, so one helper serves the five accessors of
    // SnoozeCopy. An accessor that is not const or returns another type won't convert.
    const auto snooze = [](SnoozeCopy c, std::string (SnoozeCopy::*text)() const) {
        return [c, text] { return (c.*text)(); };
    };
    const SnoozeCopy next = SnoozeCopy::nextPrompt();
    // The time is ready-made text and appears in the wording as given. Formatting it is the job of
    // SnoozeCopy::forPause.
    const SnoozeCopy paused = SnoozeCopy::paused("4:30 PM");

    // The presented rows fix how a cue is cleaned: white space at both ends goes, even U+2003, and
    // a full stop is added unless the cue already ends in a closing mark. "Hands at shoulder
    // height" gains one, while "Go!  " becomes "Go!" and a cue ending in an ellipsis stays as it
    // is. A blank cue adds nothing, which leaves two spaces before "Press". The swapped row shows
    // the opposite rule: title and cue go in untouched, so " Squat " keeps its spaces.
    const std::vector<Text> texts{
        {"label cantDoItHere", [] { return label(SwapReason::cantDoItHere); }, "Can't do it here"},
        {"label tooHard", [] { return label(SwapReason::tooHard); }, "Too hard"},
        {"label itHurts", [] { return label(SwapReason::itHurts); }, "It hurts"},
        {"label unclear", [] { return label(SwapReason::unclear); }, "I don't get it"},

        {"presented", announce(Announcement::presented("Wall push-up", "Hands at shoulder height")),
         "Exercise. Wall push-up. Hands at shoulder height. Press Return when done."
         " Tab moves between the buttons, and Return presses the one in focus."},
        {"presented, trailing spaces", announce(Announcement::presented("Squat", "Go!  ")),
         "Exercise. Squat. Go! Press Return when done."
         " Tab moves between the buttons, and Return presses the one in focus."},
        {"presented, line breaks", announce(Announcement::presented("Squat", "\n\t Slowly\u2003\n")),
         "Exercise. Squat. Slowly. Press Return when done."
         " Tab moves between the buttons, and Return presses the one in focus."},
        {"presented, question", announce(Announcement::presented("Squat", "Ready?")),
         "Exercise. Squat. Ready? Press Return when done."
         " Tab moves between the buttons, and Return presses the one in focus."},
        {"presented, full stop", announce(Announcement::presented("Squat", "Sit back.")),
         "Exercise. Squat. Sit back. Press Return when done."
         " Tab moves between the buttons, and Return presses the one in focus."},
        {"presented, ellipsis", announce(Announcement::presented("Squat", "And hold\u2026")),
         "Exercise. Squat. And hold\u2026 Press Return when done."
         " Tab moves between the buttons, and Return presses the one in focus."},
        {"presented, empty", announce(Announcement::presented("Squat", " \n")),
         "Exercise. Squat.  Press Return when done."
         " Tab moves between the buttons, and Return presses the one in focus."},
        {"doneReady", announce(Announcement::doneReady()), "Done is ready"},
        {"swapped", announce(Announcement::swapped(" Squat ", "Go!  ")), "Now:  Squat . Go!  "},
        {"acknowledgement easier", announce(Announcement::forAcknowledgement(A::easierNextTime())),
         "Easier next time."},
        {"acknowledgement harder", announce(Announcement::forAcknowledgement(A::harderNextTime())),
         "Harder next time."},
        {"acknowledgement gentler", announce(Announcement::forAcknowledgement(A::gentlerNextTime())),
         "Noted. Gentler next time."},
        {"acknowledgement hidden", announce(Announcement::forAcknowledgement(A::hidden())),
         "Noted. That exercise is now hidden."},
        {"acknowledgement knees", announce(Announcement::forAcknowledgement(A::carefulWith(Joint::knees))),
         "Noted. Gentler on your knees from now on."},
        {"acknowledgement lower back", announce(Announcement::forAcknowledgement(A::carefulWith(Joint::lowerBack))),
         "Noted. Gentler on your lower back from now on."},
        {"acknowledgement stopMessage", announce(Announcement::forAcknowledgement(A::stopMessage())), stop},
        {"reward firstEver", announce(Announcement::reward(RewardLine::firstEver())), "Nice. That's your first."},
        {"reward milestone 50", announce(Announcement::reward(RewardLine::milestone(50))),
         "Nice. That's your 50th."},
        {"reward milestone 1", announce(Announcement::reward(RewardLine::milestone(1))), "Nice. That's your 1st."},
        {"reward stepUp", announce(Announcement::reward(RewardLine::stepUp())),
         "Nice. That's harder than last time."},
        {"reward firstToday", announce(Announcement::reward(RewardLine::firstToday())),
         "Nice. That's your first today."},
        {"reward today", announce(Announcement::reward(RewardLine::today(4))), "Nice. That's 4 today."},
        {"question", [] { return Announcement::question(); }, "How was it? Too easy, Just right, Too hard"},
        {"feedbackQuestion", announce(Announcement::feedbackQuestion(std::nullopt)),
         "How was it? Too easy, Just right, Too hard"},
        {"feedbackQuestion after a line", announce(Announcement::feedbackQuestion(RewardLine::today(3))),
         "Nice. That's 3 today. How was it? Too easy, Just right, Too hard"},
        {"switchSides", announce(Announcement::switchSides("  Switch sides")), "  Switch sides"},
        {"rowCancelled", announce(Announcement::rowCancelled()), "Back to the exercise"},
        {"holdStarted", announce(Announcement::holdStarted(next)),
         "Snoozing until your next prompt in 3 seconds. Any key stops it."},
        {"holdStarted paused", announce(Announcement::holdStarted(paused)),
         "Pausing until 4:30 PM in 3 seconds. Any key stops it."},
        {"holdGivenUp", announce(Announcement::holdGivenUp()), "Snooze stopped, back to the exercise"},

        {"agentText working", agent(Content::exercise(Half::working())), "Your agent is still working"},
        {"agentText finished", agent(Content::exercise(Half::finished())), "Your agent is done"},
        {"agentText acknowledgement",
         agent(Content::exercise(Half::forAcknowledgement(A::carefulWith(Joint::wrists)))),
         "Noted. Gentler on your wrists from now on."},
        {"agentText stopMessage", agent(Content::exercise(Half::forAcknowledgement(A::stopMessage()))), stop},

        {"spoken working", spoken(Content::exercise(Half::working())),
         "Your agent is still working, hold escape to snooze"},
        {"spoken finished", spoken(Content::exercise(Half::finished())), "Your agent is done, hold escape to snooze"},
        {"spoken none", spoken(Content::exercise(Half::none())), "Hold escape to snooze"},
        {"spoken easier", spoken(Content::exercise(Half::forAcknowledgement(A::easierNextTime()))),
         "Easier next time, hold escape to snooze"},
        {"spoken harder", spoken(Content::exercise(Half::forAcknowledgement(A::harderNextTime()))),
         "Harder next time, hold escape to snooze"},
        {"spoken gentler", spoken(Content::exercise(Half::forAcknowledgement(A::gentlerNextTime()))),
         "Noted. Gentler next time, hold escape to snooze"},
        {"spoken hidden", spoken(Content::exercise(Half::forAcknowledgement(A::hidden()))),
         "Noted. That exercise is now hidden, hold escape to snooze"},
        {"spoken shoulders", spoken(Content::exercise(Half::forAcknowledgement(A::carefulWith(Joint::shoulders)))),
         "Noted. Gentler on your shoulders from now on, hold escape to snooze"},
        {"spoken stopMessage", spoken(Content::exercise(Half::forAcknowledgement(A::stopMessage()))),
         stop + " Hold escape to snooze."},
        {"spoken holding", spoken(Content::holding(next)), "Snoozing until your next prompt"},
        {"spoken holding paused", spoken(Content::holding(paused)), "Pausing until 4:30 PM"},
        {"spoken reward", spoken(Content::reward(RewardLine::milestone(100))), "Nice. That's your 100th."},
        {"spoken answer", spoken(Content::forAnswer(A::stopMessage())), stop},
        {"spoken answer harder", spoken(Content::forAnswer(A::harderNextTime())), "Harder next time."},
        {"spoken empty", spoken(Content::empty()), ""},

        {"holding", snooze(next, &SnoozeCopy::holding), "Snoozing until your next prompt"},
        {"escKeyLabel", snooze(next, &SnoozeCopy::escKeyLabel), "Snooze until your next prompt"},
        {"title", snooze(next, &SnoozeCopy::title), "Snoozed"},
        {"detail", snooze(next, &SnoozeCopy::detail), "until your next prompt"},
        {"spoken", snooze(next, &SnoozeCopy::spoken), "Snoozed, until your next prompt"},
        {"holding paused", snooze(paused, &SnoozeCopy::holding), "Pausing until 4:30 PM"},
        {"escKeyLabel paused", snooze(paused, &SnoozeCopy::escKeyLabel), "Pause until 4:30 PM"},
        {"title paused", snooze(paused, &SnoozeCopy::title), "Paused"},
        {"detail paused", snooze(paused, &SnoozeCopy::detail), "until 4:30 PM"},
        {"spoken paused", snooze(paused, &SnoozeCopy::spoken), "Paused, until 4:30 PM"},

        {"working", [] { return Content::working(); }, "Your agent is still working"},
        {"finished", [] { return Content::finished(); }, "Your agent is done"},
        {"snoozing", [] { return Content::snoozing(); }, "Snoozing until your next prompt"},
        {"escKeyLabel", [] { return Content::escKeyLabel(); }, "Snooze until your next prompt"},
        {"escKey", [] { return Content::escKey(); }, "esc"},
        {"separator", [] { return std::string(Content::separator); }, "\u00B7"},
        {"hold", [] { return Content::hold(); }, "hold"},
        {"nextPromptAfterHold", [] { return Content::nextPromptAfterHold(); }, "to snooze"},
        {"holdAlone", [] { return Content::holdAlone(); }, "Hold"},
        {"nextPrompt", [] { return Content::nextPrompt(); }, "to snooze"},
    };
    // EXPECT_EQ lets the loop carry on after a mismatch, so one run reports every wrong text.
    for (const auto& text : texts) EXPECT_EQ(text.render(), text.english) << text.name;
}

// agentText has a value just for an exercise line whose half is not none. A reward, a snooze or an
// answer has none, even though forAnswer also carries an acknowledgement.
TEST(SessionTexts, OnlyTheNormalLineWithAKnownAgentStateHasAnAgentText) {
    // One sample for each way to have no agent text. The kind is cast to int in the message so
    // that a failure tells which sample it was.
    for (const Content& content : {Content::exercise(Half::none()), Content::holding(SnoozeCopy::nextPrompt()),
                                   Content::reward(RewardLine::firstEver()), Content::forAnswer(A::hidden()),
                                   Content::empty()})
        EXPECT_EQ(content.agentText(stop), std::nullopt) << static_cast<int>(content.kind);
}

// One combination of a reason and the two facts that decide its effect. Effect and hint sit in the
// same row so that what the hint promises is checked against what really happens.
struct ReasonCase {
    SwapReason reason;
    // Shown as "ready" in a failure message when true and as "counting" when false.
    bool doneAvailable;
    bool afterSwap;
    ReasonEffect effect;
    std::string hint;
};

// cantDoItHere and unclear swap in every row here. tooHard ends the exercise once Done is
// available, whether or not there was a swap. itHurts ends it as soon as either flag is set. So
// after a swap, with Done not yet available, tooHard still swaps while itHurts ends.
TEST(SessionTexts, AReasonSwapsOrEndsAndItsHintSaysWhich) {
    const auto swap = ReasonEffect::swap();
    const auto tooHard = ReasonEffect::end(Outcome::endedTooHard);
    // Expected for itHurts even when Done was not available yet, as in the row with false, true:
    // the outcome depends on the reason and not on how far the countdown got.
    const auto hurt = ReasonEffect::end(Outcome::completedHurt);
    const std::string fits = "Swaps for one that fits where you are.";
    const std::string another = "Swaps for another one.";
    // Promises nothing for next time. That is said only when tooHard ends the exercise, whereas
    // both hints for itHurts promise a gentler next time.
    const std::string easier = "Swaps for an easier one.";
    const std::string endsEasier = "Ends this one. Easier next time.";
    const std::string gentler = "Swaps for a gentler one. Gentler next time.";
    const std::string endsGentler = "Ends this one. Gentler next time.";
    // tooHard and itHurts are listed with all four combinations of the flags, because their effect
    // changes with them. The other two reasons get just the extremes, both flags false and both
    // true.
    const std::vector<ReasonCase> cases{
        {SwapReason::cantDoItHere, false, false, swap, fits},  {SwapReason::cantDoItHere, true, true, swap, fits},
        {SwapReason::unclear, false, false, swap, another},    {SwapReason::unclear, true, true, swap, another},
        {SwapReason::tooHard, false, false, swap, easier},     {SwapReason::tooHard, false, true, swap, easier},
        {SwapReason::tooHard, true, false, tooHard, endsEasier}, {SwapReason::tooHard, true, true, tooHard, endsEasier},
        {SwapReason::itHurts, false, false, swap, gentler},    {SwapReason::itHurts, false, true, hurt, endsGentler},
        {SwapReason::itHurts, true, false, hurt, endsGentler}, {SwapReason::itHurts, true, true, hurt, endsGentler},
    };
    for (const auto& c : cases) {
        // Gives, for example, "itHurts counting after a swap". The parentheses are needed because
        // + binds tighter than the conditional operator.
        const std::string name = std::string(rawValue(c.reason)) + (c.doneAvailable ? " ready" : " counting") +
                                 (c.afterSwap ? " after a swap" : "");
        // The effect and the hint come from separate functions given the same three arguments, so
        // a change to the rule in one has to be made in the other, or a row here fails.
        EXPECT_EQ(ReasonEffect::of(c.reason, c.doneAvailable, c.afterSwap), c.effect) << name;
        EXPECT_EQ(ReasonEffect::hint(c.reason, c.doneAvailable, c.afterSwap), c.hint) << name;
    }
}

// A swap drops cantDoItHere and tooHard from the offer. ReasonEffect still answers for them after
// a swap, as the cases above show, so the two rules are independent.
TEST(SessionTexts, AfterASwapOnlyTheReasonsThatStillHelpAreOffered) {
    // Comparing vectors checks the order as well as the members. begin and end come from two
    // separate calls, which works only while both calls refer to the same storage; returning a new
    // container each time would make the range invalid. The outer parentheses around the expected
    // vector keep its commas from splitting the macro's arguments.
    EXPECT_EQ(std::vector<SwapReason>(offeredSwapReasons(false).begin(), offeredSwapReasons(false).end()),
              (std::vector{SwapReason::cantDoItHere, SwapReason::tooHard, SwapReason::itHurts, SwapReason::unclear}));
    // What remains keeps its relative order: itHurts still comes before unclear.
    EXPECT_EQ(std::vector<SwapReason>(offeredSwapReasons(true).begin(), offeredSwapReasons(true).end()),
              (std::vector{SwapReason::itHurts, SwapReason::unclear}));
}

// Matching is case sensitive, and there are two ways to fail: enumFromRaw returns nothing, while
// decoding from JSON throws.
TEST(SessionTexts, SwapReasonsReadOnlyTheirExactNames) {
    EXPECT_EQ(enumFromRaw<SwapReason>("itHurts"), SwapReason::itHurts);
    // One name that differs only in its first letter, and the empty text.
    for (const char* text : {"ItHurts", ""}) {
        EXPECT_EQ(enumFromRaw<SwapReason>(text), std::nullopt) << text;
        // The decoded value is dropped; only the type of the exception counts.
        EXPECT_THROW(nlohmann::json(text).get<SwapReason>(), DecodingError) << text;
    }
}

// The words before the first {key} slot form the hold part and those after it the part that
// follows the key cap, each with the white space at its ends removed. The "escape" message feeds
// hold and nextPromptAfterHold, the "escapeAlone" message holdAlone and nextPrompt.
TEST(SessionTexts, TheKeyCapPhraseSplitsAroundItsFirstSlot) {
    Localization::Messages messages;
    // Without its slot the phrase is all "hold" and nothing follows the key cap.
    messages.emplace("overlay.statusLine.escape", Message(" \tEsc gedr\u00FCckt halten  "));
    // Text after a second slot still counts as following the key cap.
    messages.emplace("overlay.statusLine.escapeAlone", Message("Press {key}, then {key} again\t"));
    // The messages are moved into the localization, so add any further ones above this line.
    const auto translation = std::make_shared<const Localization>("de", std::move(messages));
    // The accessors take no localization and read the current one, so the checks have to run
    // inside this callback.
    Localization::withCurrent(translation, [] {
        // The leading space and tab and the two trailing spaces are gone; the spaces between the
        // words stay.
        EXPECT_EQ(Content::hold(), "Esc gedr\u00FCckt halten");
        EXPECT_EQ(Content::nextPromptAfterHold(), "");
        EXPECT_EQ(Content::holdAlone(), "Press");
        // From "Press {key}, then {key} again" and a tab, the first slot cuts off "Press". The
        // second slot is replaced by nothing, so the spaces on either side of it meet and leave
        // two in a row, and the tab at the end is trimmed.
        EXPECT_EQ(Content::nextPrompt(), ", then  again");
    });
}

} // namespace
} // namespace brevora
