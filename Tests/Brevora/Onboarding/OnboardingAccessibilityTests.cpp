/*
 * Reads back, through Qt's accessibility interfaces, what the onboarding's controls and pages tell
 * assistive technology: names, values, roles, states and the events sent when something changes.
 * Controls are made inside a stage's window, changed by their setters and then queried like any
 * other accessible object. The event tests also depend on order, because the first paint or the
 * first focus value sets a starting point and later changes are told against it. Where timing
 * matters, the stage's own time is advanced by hand, so the delays are exact.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <functional>
#include <set>
#include <gtest/gtest.h>

#include "Brevora/Onboarding/Controls/OnboardingChip.hpp"
#include "Brevora/Onboarding/Controls/OnboardingCloseButton.hpp"
#include "Brevora/Onboarding/Controls/OnboardingHairline.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyCap.hpp"
#include "Brevora/Onboarding/Controls/OnboardingKitTile.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPageTitle.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPrimaryPill.hpp"
#include "Brevora/Onboarding/Controls/OnboardingProgressBars.hpp"
#include "Brevora/Onboarding/Controls/OnboardingRoundCheck.hpp"
#include "Brevora/Onboarding/Controls/OnboardingSegments.hpp"
#include "Brevora/Onboarding/Controls/OnboardingStepDiagram.hpp"
#include "Brevora/Onboarding/Controls/OnboardingSwitch.hpp"
#include "Brevora/Onboarding/Controls/OnboardingHoursPopover.hpp"
#include "Brevora/Onboarding/Controls/OnboardingTag.hpp"
#include "Brevora/Onboarding/Pages/OnboardingDeskPage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingHiddenIconPage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingReadyPage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingYouPage.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "OnboardingPageStage.hpp"
#include "Tests/Support/Qt/AccessibilityListener.hpp"

namespace brevora {
namespace {

using namespace onboardingtest;

// Qt keeps and owns the interface, so callers don't delete it. It can be null for a widget that
// has none, which spokenTexts checks for, while name() and value() expect one to exist.
QAccessibleInterface* accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }
std::string name(QWidget* widget) { return accessible(widget)->text(QAccessible::Name).toStdString(); }
std::string value(QWidget* widget) { return accessible(widget)->text(QAccessible::Value).toStdString(); }

// Every name, description and value that a widget and those inside it give assistive technology.
std::set<std::string> spokenTexts(QWidget* root) {
    std::set<std::string> texts;
    const auto take = [&texts](QAccessibleInterface* item) {
        for (const auto kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
            texts.insert(item->text(kind).toStdString());
    };
    // findChildren goes through the whole tree below root but leaves root itself out, so root is
    // put in front.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        QAccessibleInterface* item = accessible(widget);
        if (!item) continue;
        take(item);
        // Some items, such as parts a widget draws itself, exist just as accessible children with
        // no object behind them, and findChildren can't see those. Children with an object are
        // skipped here because widgets are met in the outer loop.
        for (int i = 0; i < item->childCount(); ++i)
            if (QAccessibleInterface* child = item->child(i); child && !child->object()) take(child);
    }
    return texts;
}

// Each page shows its own texts: drawn in a language that has none, every place reads as its key.
TEST(OnboardingAccessibility, EachPageShowsItsOwnTexts) {
    // build returns the widget whose tree is searched, made within the stage it is given. The
    // stage has to live until the texts have been collected.
    struct Case {
        const char* name;
        std::function<QWidget*(PageStage&)> build;
        std::vector<std::string> keys;
    };
    // A key here is a whole spoken text. The ready page speaks a title and its detail as one, so
    // that entry is two keys joined by a comma, and it would not be found if they were listed
    // apart.
    const Case cases[] = {
        {"you", [](PageStage& s) { return &s.build<OnboardingYouPage>(OnboardingPage::you); },
         {"onboarding.you.title", "onboarding.you.lede", "onboarding.you.ease", "onboarding.you.strengthen",
          "onboarding.you.howActive"}},
        {"near your desk", [](PageStage& s) { return &s.build<OnboardingDeskPage>(OnboardingPage::nearYourDesk); },
         {"onboarding.nearYourDesk.title", "onboarding.nearYourDesk.lede", "onboarding.nearYourDesk.one",
          "onboarding.nearYourDesk.pair"}},
        {"ready", [](PageStage& s) { return &s.build<OnboardingReadyPage>(OnboardingPage::ready); },
         {"onboarding.ready.title", "onboarding.ready.startsGently, onboarding.ready.startsGentlyDetail",
          "onboarding.ready.change", "onboarding.ready.openAtLogin"}},
        {"hours", [](PageStage& s) { return new OnboardingHoursPopover(s.model, s.stage.window.get()); },
         {"onboarding.ready.hoursSpoken", "onboarding.ready.from", "onboarding.ready.until", "onboarding.ready.anyTime"}},
        {"hidden icon", [](PageStage& s) { return &s.build<OnboardingHiddenIconPage>(OnboardingPage::hiddenIcon); },
         {"onboarding.hiddenIcon.title", "onboarding.hiddenIcon.diagramSpoken"}},
    };
    const auto keysOnly = std::make_shared<const Localization>("en", Localization::Messages{});
    for (const Case& c : cases) {
        // The stage and page are built inside the call because the language without messages is
        // current just for its duration. Built outside, they could take their texts from another
        // language.
        Localization::withCurrent(keysOnly, [&c] {
            PageStage s;
            const auto texts = spokenTexts(c.build(s));
            for (const auto& key : c.keys) EXPECT_TRUE(texts.contains(key)) << c.name << ": " << key;
        });
    }
}

TEST(OnboardingAccessibility, NamesArePlainTitlesAndTogglesSayOnOrOff) {
    OnboardingStage stage;
    QWidget* w = stage.window.get();
    // The quotation marks must come through unchanged: the name is plain text, without escaping or
    // added words.
    auto* pill = new OnboardingPrimaryPill("Connect \"Claude\"", 240, w);
    EXPECT_EQ(name(pill), "Connect \"Claude\"");
    EXPECT_EQ(accessible(pill)->role(), QAccessible::Button);

    // A label given for accessibility takes the place of the visible title, so the chip shows
    // "Lower back" and is spoken as "Lower back and hips".
    auto* chip = new OnboardingChip("Lower back", {.accessibilityLabel = "Lower back and hips"}, w);
    EXPECT_EQ(name(chip), "Lower back and hips");
    EXPECT_EQ(value(chip), "off");
    EXPECT_TRUE(accessible(chip)->state().checkable);
    EXPECT_FALSE(accessible(chip)->state().checked);
    // The chip is a single element. A child for its title would have the same words read twice.
    EXPECT_EQ(accessible(chip)->childCount(), 0);
    chip->setOn(true);
    EXPECT_EQ(value(chip), "on");
    EXPECT_TRUE(accessible(chip)->state().checked);

    auto* tile = new OnboardingKitTile(KitTile::band, w);
    EXPECT_EQ(name(tile), accessibilityLabel(KitTile::band));
    EXPECT_EQ(value(tile), "off");
    auto* toggle = new OnboardingSwitch("Open at login", w);
    toggle->setOn(true);
    EXPECT_EQ(name(toggle), "Open at login");
    EXPECT_EQ(value(toggle), "on");

    // The group carries the question as its name and the choices are its children, in the order
    // given. Choosing the value 2 therefore checks child 1, "Often", and leaves child 0 unchecked.
    auto* segments = new OnboardingSegmentsOf<int>({{1, "Rarely"}, {2, "Often"}}, "How active", [](int) {}, w);
    segments->setChoice(2, std::nullopt);
    QAccessibleInterface* group = accessible(segments);
    EXPECT_EQ(group->text(QAccessible::Name).toStdString(), "How active");
    ASSERT_EQ(group->childCount(), 2);
    EXPECT_EQ(group->child(0)->text(QAccessible::Name).toStdString(), "Rarely");
    EXPECT_FALSE(group->child(0)->state().checked);
    EXPECT_TRUE(group->child(1)->state().checked);
    EXPECT_EQ(group->child(1)->role(), QAccessible::RadioButton);
}

TEST(OnboardingAccessibility, AControlThatChangesTellsItsNewStateAsItPaints) {
    OnboardingStage stage;
    QWidget* w = stage.window.get();
    auto* chip = new OnboardingChip("Neck", {}, w);
    auto* segments = new OnboardingSegmentsOf<int>({{1, "Rarely"}, {2, "Often"}}, "How active", [](int) {}, w);
    segments->setChoice(1, std::nullopt);
    stage.show();
    // Starts listening after the stage is shown, so events sent while the window opens don't
    // count.
    const testing::AccessibilityListener listening;
    chip->repaint();
    segments->repaint();
    // The segments are widgets of their own and are painted one by one. children() may hold other
    // objects too, which the cast turns into null.
    for (QObject* child : segments->children()) {
        if (auto* segment = qobject_cast<QWidget*>(child)) segment->repaint();
    }
    // What was drawn first is where the telling starts.
    EXPECT_TRUE(listening.told().empty());

    chip->setOn(true);
    // Painted twice after one change: the first paint tells the new state and the second finds
    // nothing new to tell.
    chip->repaint();
    chip->repaint();
    segments->setChoice(2, std::nullopt);
    for (QObject* child : segments->children()) {
        if (auto* segment = qobject_cast<QWidget*>(child)) segment->repaint();
    }
    std::vector<QObject*> checkedChanges;
    for (const auto& told : listening.told()) {
        // In a state change event this flag means that checked has changed, not that it is now
        // true. A segment that loses its check is counted as well.
        if (told.changed.checked) checkedChanges.push_back(told.object);
    }
    // One change from the chip and two from the segments, as moving the choice from 1 to 2
    // unchecks "Rarely" and checks "Often". The chip was painted first, so it comes first.
    ASSERT_EQ(checkedChanges.size(), 3u);
    EXPECT_EQ(checkedChanges[0], chip);
    EXPECT_TRUE(accessible(chip)->state().checked);
}

TEST(OnboardingAccessibility, TheCloseControlIsAButtonThatPresses) {
    OnboardingStage stage;
    auto* close = new OnboardingCloseButton(stage.window.get());
    int closed = 0;
    close->onClick = [&closed] { ++closed; };
    QAccessibleInterface* button = accessible(close);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(name(close), "Close");
    // Press is the one action offered, and doing it through the interface, as assistive technology
    // would, has to reach the same onClick as a click.
    ASSERT_EQ(button->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(closed, 1);
}

TEST(OnboardingAccessibility, BarsAndDiagramAreOneElementAndDecorationStaysOut) {
    OnboardingStage stage;
    QWidget* w = stage.window.get();
    struct Case {
        OnboardingPage page;
        const char* spoken;
    };
    // The page with the hidden icon comes after the five counted steps, so its bars say that all
    // are done rather than naming a sixth.
    for (const auto& c : {Case{OnboardingPage::connect, "Step 1 of 5"}, Case{OnboardingPage::ready, "Step 5 of 5"},
                          Case{OnboardingPage::hiddenIcon, "All 5 steps done"}}) {
        auto* bars = new OnboardingProgressBars(c.page, w);
        EXPECT_EQ(name(bars), c.spoken);
        EXPECT_EQ(accessible(bars)->role(), QAccessible::ProgressBar);
    }
    auto* diagram = new OnboardingStepDiagram("Click", "Choose", "Click the icon, then choose Settings.",
                                              new OnboardingKeyCap("⌘"), new OnboardingKeyCap("K"), w);
    // The two key caps are drawn inside the diagram but not exposed, so the whole sentence is
    // heard once instead of being followed by loose keys.
    EXPECT_EQ(name(diagram), "Click the icon, then choose Settings.");
    EXPECT_EQ(accessible(diagram)->childCount(), 0);

    // In a page's content the decoration is left out; a rule is a separator, a tag ordinary text.
    auto* content = new QWidget;
    new OnboardingRoundCheck(20, content);
    auto* rule = new OnboardingHairline(100, content);
    new OnboardingKeyCap("esc", content);
    auto* tag = new OnboardingTag("Beta", content);
    // The frame takes the content before any role is read, so the widgets are checked as they
    // stand within a page.
    auto* frame = new OnboardingPageFrame(OnboardingPage::you, "You", std::nullopt, false, content, w);
    (void)frame;
    for (QObject* child : content->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget == tag || widget == rule) continue;
        // Both are needed to keep a decoration out: it has no role to announce, and its state says
        // that it isn't there to be seen.
        EXPECT_EQ(accessible(widget)->role(), QAccessible::NoRole);
        EXPECT_TRUE(accessible(widget)->state().invisible);
    }
    EXPECT_EQ(accessible(rule)->role(), QAccessible::Separator);
    EXPECT_EQ(name(tag), "Beta");
    EXPECT_EQ(accessible(tag)->role(), QAccessible::StaticText);
}

TEST(OnboardingAccessibility, TheFocusEventGoesOutWhenFocusedTurnsTrueNotAtFirstShowNeverWhenStill) {
    // Declared outside the inner block so that it goes on listening after the first stage is gone
    // and covers the still one too.
    FocusMoves events;
    {
        OnboardingStage stage;
        auto* chip = new OnboardingChip("Neck", {}, stage.window.get());
        // The first value is a starting point, even when it is true, and sends nothing. Repeating
        // it or turning it off is silent as well, so the count reaches 1 with the later turn from
        // false to true.
        chip->setFocused(true);
        EXPECT_EQ(events.count(chip), 0);
        chip->setFocused(true);
        chip->setFocused(false);
        EXPECT_EQ(events.count(chip), 0);
        chip->setFocused(true);
        EXPECT_EQ(events.count(chip), 1);

        auto* later = new OnboardingPrimaryPill("Continue", 240, stage.window.get());
        // Here the starting point is false, so the very next call is a real change and sends the
        // event.
        later->setFocused(false);
        later->setFocused(true);
        EXPECT_EQ(events.count(later), 1);
    }
    OnboardingStage still({.still = true});
    auto* chip = new OnboardingChip("Neck", {}, still.window.get());
    // The same false to true turn that sent an event above sends none on a still stage.
    chip->setFocused(false);
    chip->setFocused(true);
    EXPECT_EQ(events.count(chip), 0);
}

TEST(OnboardingAccessibility, TheTitleTakesTheFocusAfterThePageAppearsUnlessStill) {
    struct Case {
        bool reduceMotion;
        bool still;
        double delay;
    };
    // The delay is shorter with reduced motion, 0.26 s against 0.619 s. In the still case the 0
    // isn't a moment to wait for: that case ends before the delay is used.
    for (const auto& c : {Case{false, false, 0.619}, Case{true, false, 0.26}, Case{false, true, 0}}) {
        FocusMoves events;
        OnboardingStage stage({.desktop = {.reduceMotion = c.reduceMotion}, .still = c.still});
        auto* title = new OnboardingPageTitle("Near your desk", "What is within reach?", stage.window.get());
        EXPECT_EQ(accessible(title->titleLine())->role(), QAccessible::Heading);
        EXPECT_EQ(name(title->ledeText()), "What is within reach?");
        if (c.still) {
            // Waits far beyond either delay and looks at the total, so a focus event sent for some
            // other widget would fail the test too.
            stage.advance(5);
            EXPECT_EQ(events.total(), 0);
            continue;
        }
        // Checks on both sides of the delay: for 0.619 s there is no event at 0.609 s and exactly
        // one at 0.629 s.
        stage.advance(c.delay - 0.01);
        EXPECT_EQ(events.count(title->titleLine()), 0);
        stage.advance(0.02);
        EXPECT_EQ(events.count(title->titleLine()), 1);
    }
}

} // namespace
} // namespace brevora
