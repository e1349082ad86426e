/*
 * Builds the menu from a model with one broken agent and reads the resulting QMenu back as text,
 * so that the widget can be compared with the model's own entries. Each build fills both the menu
 * and its table of actions, and triggering an item must hand the action at that item's tag to the
 * callback. The fixture's callback appends to a shared list, which the tests compare with the
 * table. An item can be looked up by tag only after a build. The last test leaves the menu aside
 * and checks how icons are found by name.
 */
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include "Brevora/Widgets/NamedIcon.hpp"
#include "Brevora/MenuBar/StatusMenu.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"
#include "Tests/Support/Qt/RenderedImage.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

using Action = MenuModel::Action;

Calendar berlin() { return Calendar("Europe/Berlin", "en_GB"); }

// A finished onboarding with Claude Code connected and broken, so that the menu has status lines, the
// reconnect notice with its warning icon, both pause items and the two items with key equivalents.
MenuModel runningWithBrokenAgent() {
    const Calendar calendar = berlin();
    UserSettings settings = UserSettings::defaults(calendar);
    settings.onboarding = OnboardingStep::finished;
    EngineStatus status(2, 2, 6, 6);
    status.shownTarget = 6;
    // The fixed instant keeps the text the same from build to build. 10:00 on 6 May exists once in
    // Berlin, well away from the clock changes in March and October, so the dereferenced date has
    // a value.
    return MenuModel(MenuModel::Input{
        .now = *calendar.date(2026, 5, 6, 10, 0, 0),
        .calendar = calendar,
        .clock = ClockStyle::twentyFourHour,
        .settings = settings,
        .status = status,
        .connectedAgents = {Agent::claude},
        .brokenAgents = {Agent::claude},
    });
}

// What a person sees of a menu, line by line: "---" for a separator, a title with "(off)" when it cannot be
// chosen, its tag and its shortcut.
std::vector<std::string> lines(const QMenu& menu) {
    std::vector<std::string> result;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            result.push_back("---");
            continue;
        }
        std::string line = action->text().toStdString();
        if (!action->isEnabled()) line += " (off)";
        // Validity is asked, not the number: the first item's tag is 0 and must still print as
        // "#0".
        if (action->data().isValid()) line += " #" + std::to_string(action->data().toInt());
        if (!action->shortcut().isEmpty()) line += " " + action->shortcut().toString().toStdString();
        result.push_back(line);
    }
    return result;
}

// Gives null when no item carries the tag, and callers use the result unchecked, so they must pass
// a tag below the table's size. Without the validity check a separator or status line would match
// tag 0, because an empty QVariant converts to 0.
QAction* taggedItem(const QMenu& menu, int tag) {
    for (QAction* action : menu.actions())
        if (action->data().isValid() && action->data().toInt() == tag) return action;
    return nullptr;
}

struct StatusMenuTest : ::testing::Test {
    // Declared before the menu, so it outlives the menu whose callback writes to it.
    std::vector<Action> chosen;
    StatusMenu menu{[this](const Action& action) { chosen.push_back(action); }};
};

} // namespace

TEST_F(StatusMenuTest, ItemsCarryTheTagOfTheirActionAndStatusLinesCannotBeChosen) {
    const MenuModel model = runningWithBrokenAgent();
    menu.build(model);

    std::vector<std::string> expected;
    std::vector<Action> actions;
    for (const auto& entry : model.entries) {
        switch (entry.kind) {
        case MenuModel::Entry::Kind::status: expected.push_back(ScreenTypography::set(entry.text) + " (off)"); break;
        case MenuModel::Entry::Kind::separator: expected.push_back("---"); break;
        case MenuModel::Entry::Kind::item: {
            // The size is read before the action is added below, so it is this item's index: the
            // third item gets "#2".
            std::string line = ScreenTypography::set(entry.item->title) + " #" + std::to_string(actions.size());
            if (entry.item->keyEquivalent)
                line += " Ctrl+" + QString::fromStdString(*entry.item->keyEquivalent).toUpper().toStdString();
            expected.push_back(line);
            actions.push_back(entry.item->action);
            break;
        }
        }
    }
    EXPECT_EQ(lines(*menu.menu()), expected);
    EXPECT_EQ(menu.actions(), actions);
    // Stops here on a short list, because front() and the index two from the end need entries to
    // exist.
    ASSERT_GE(actions.size(), 4u);
    EXPECT_EQ(actions.front(), Action::reconnect(Agent::claude)) << "the notice comes first";
    EXPECT_EQ(lines(*menu.menu()).back(), expected.back());
    EXPECT_NE(expected.back().find("Ctrl+Q"), std::string::npos);
    EXPECT_NE(expected[expected.size() - 2].find("Ctrl+,"), std::string::npos);

    for (int tag = 0; tag < int(actions.size()); ++tag) taggedItem(*menu.menu(), tag)->trigger();
    EXPECT_EQ(chosen, actions);
}

TEST_F(StatusMenuTest, ATagOutsideTheTableDoesNothing) {
    menu.build(runningWithBrokenAgent());
    const int size = int(menu.actions().size());
    // One below the range, the first index past its end and one far beyond. choose is called
    // directly because no item carries such a tag.
    for (const int tag : {-1, size, size + 7}) menu.choose(tag);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(StatusMenuTest, TwoOpeningsGiveEqualMenusAndAChoiceInTheSecondCallsItsOwnIndex) {
    const MenuModel model = runningWithBrokenAgent();
    menu.build(model);
    const auto first = lines(*menu.menu());
    menu.build(model);
    // A build that only appended would give a list twice as long.
    EXPECT_EQ(lines(*menu.menu()), first) << "the first build's items are gone";

    taggedItem(*menu.menu(), 2)->trigger();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front(), menu.actions()[2]);
}

TEST_F(StatusMenuTest, AChoiceThatRebuildsTheMenuLeavesItsItemAliveUntilItHasBeenHandled) {
    const MenuModel model = runningWithBrokenAgent();
    // The callback refers to the very menu it is passed to. That works because it first runs on a
    // trigger, after construction has finished.
    StatusMenu rebuilding{[&](const Action& action) {
        chosen.push_back(action);
        rebuilding.build(model);
    }};
    rebuilding.build(model);
    QAction* quit = taggedItem(*rebuilding.menu(), int(rebuilding.actions().size()) - 1);
    // The callback rebuilds the menu while this item is still emitting its signal. Deleting the
    // item at that moment would let Qt return into a destroyed object.
    quit->trigger();
    EXPECT_EQ(chosen, std::vector<Action>{Action::of(Action::Kind::quit)});
    EXPECT_EQ(lines(*rebuilding.menu()).size(), model.entries.size());
    // No event loop runs here, so deletions put off with deleteLater wait for this call; the null
    // receiver covers every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(StatusMenuTest, TheReconnectNoticeShowsTheBundledWarningSign) {
    menu.build(runningWithBrokenAgent());
    const QIcon icon = taggedItem(*menu.menu(), 0)->icon();
    ASSERT_FALSE(icon.isNull());
    const QImage drawn = icon.pixmap(QSize(16, 16)).toImage();
    // The shipped sign is amber in its body, whatever the desktop's theme draws.
    const QColor body = drawn.pixelColor(5, 12);
    // Bounds instead of exact values leave room for smoothing. A grey sign fails them, since its
    // equal channels can't be above 200 and below 60 at once.
    EXPECT_GT(body.red(), 200);
    EXPECT_GT(body.green(), 120);
    EXPECT_LT(body.blue(), 60);
}

TEST(NamedIcon, TheShippedIconComesFirstAndANameNeverLeavesItsFolder) {
    TemporaryDirectory folder;
    EXPECT_FALSE(namedIcon("dialog-warning", resourceDirectory() / "Icons").isNull());
    EXPECT_EQ(namedIcon("dialog-warning").pixmap(16).toImage(),
              namedIcon("dialog-warning", resourceDirectory() / "Icons").pixmap(16).toImage());
    // Offscreen there is no icon theme: a name the shipped folder lacks has no icon.
    EXPECT_TRUE(namedIcon("no-such-icon", folder.path()).isNull());
    EXPECT_TRUE(namedIcon("../Icons/dialog-warning", folder.path() / "x").isNull());
    EXPECT_TRUE(namedIcon("", folder.path()).isNull());
}
