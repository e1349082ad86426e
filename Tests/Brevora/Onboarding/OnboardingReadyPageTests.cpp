#include "Brevora/Onboarding/Controls/OnboardingChip.hpp"
#include "Brevora/Onboarding/Controls/OnboardingHoursPopover.hpp"
#include "Brevora/Onboarding/Controls/OnboardingMenuStyle.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPopUpMenu.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPopupHold.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPopoverPlacement.hpp"
#include "Brevora/Onboarding/Controls/OnboardingQuietPill.hpp"
#include "Brevora/Onboarding/Pages/OnboardingReadyPage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingReadyRow.hpp"
#include "Brevora/Onboarding/Controls/OnboardingSwitch.hpp"
#include "Brevora/Onboarding/Controls/OnboardingTimeMenu.hpp"
#include "Brevora/Services/DesktopCompositing.hpp"
#include "OnboardingPageStage.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <gtest/gtest.h>

#include <QAccessible>

namespace brevora {
namespace {

using namespace onboardingtest;
using testing::colorAt;
using Entry = OnboardingPopUpMenu::Entry;

// A menu's entries as text: "* " marks the chosen item, "# " a header, "-" a separator.
std::vector<std::string> listed(const std::vector<Entry>& entries) {
    std::vector<std::string> lines;
    for (const Entry& e : entries) {
        switch (e.kind) {
        case Entry::Kind::item:
            lines.push_back((e.chosen ? "* " : "") + e.title);
            break;
        case Entry::Kind::header:
            lines.push_back("# " + e.title);
            break;
        case Entry::Kind::separator:
            lines.push_back("-");
            break;
        }
    }
    return lines;
}

std::vector<std::string> times(int from, int to, int chosen = -1) {
    std::vector<std::string> lines;
    for (int t = from; t <= to; t += 30) {
        const std::string text = clockString(ClockStyle::twelveHour, t);
        lines.push_back(t == chosen ? "* " + text : text);
    }
    return lines;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::string spoken(const QWidget* widget) {
    return dynamic_cast<const AccessibleItem&>(*widget).accessibleFacts().name.toStdString();
}

struct ReadyStage : PageStage {
    explicit ReadyStage(OnboardingStage::Options options = {}) : PageStage(options) {
        host.clock = ClockStyle::twelveHour;
    }
    OnboardingReadyPage& page() {
        if (!page_) page_ = &build<OnboardingReadyPage>(OnboardingPage::ready);
        return *page_;
    }

private:
    OnboardingReadyPage* page_ = nullptr;
};

TEST(OnboardingReadyPage, TheDefaultHoursReadEveningsAndWeekendsOffUntilSevenInTwelveHourTime) {
    ReadyStage s;
    auto& page = s.page();
    EXPECT_EQ(spoken(page.row(1)->textColumn()), "Evenings and weekends off, Weekdays until 7:00 PM.");
    EXPECT_EQ(spoken(page.row(0)->textColumn()),
              "Starts gently, 3 exercises a day, at least 45 minutes apart.");
    EXPECT_EQ(spoken(page.row(2)->textColumn()), "Open at login");
    // Rows 55 pt tall between hairlines from the content line.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(page.row(i)->mapTo(s.stage.window.get(), QPoint(0, 0)).y(), 177 + 56 * static_cast<int>(i));
    const QImage image = s.stage.render();
    image.save(QString::fromStdString(testing::buildPath("onboarding-ready.png").string()));
    // The hairlines across the column, the Change pill at the row's trailing end.
    EXPECT_GT(grey(colorAt(image, 300, 176.5)), grey(colorAt(image, 300, 180)));
    const QRectF pill = page.changePill()->controlGeometry().translated(
        page.changePill()->parentWidget()->mapTo(s.stage.window.get(), QPoint(0, 0)));
    EXPECT_NEAR(pill.right(), 568, 0.5);
    EXPECT_NEAR(pill.center().y(), 233 + 27.5, 0.5);
}

TEST(OnboardingReadyPage, TheTimeMenusOfferExactlyTheTimesThatLeaveAWindow) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> from;
        std::int64_t until;
        std::vector<std::string> fromMenu;
        std::vector<std::string> untilMenu;
    };
    const std::vector<Case> cases{
        {"default hours", std::nullopt, 1140, joined({{"* Any time", "-"}, times(300, 720)}),
         joined({times(720, 1410, 1140), {"# After midnight"}, times(0, 180)})},
        {"a start of noon", 720, 1140, joined({{"Any time", "-"}, times(300, 720, 720)}),
         joined({times(750, 1410, 1140), {"# After midnight"}, times(0, 180)})},
        {"an end after midnight", std::nullopt, 60, joined({{"* Any time", "-"}, times(300, 720)}),
         joined({times(720, 1410), {"# After midnight"}, times(0, 180, 60)})},
        {"a start off the grid", 545, 1140,
         joined({{"Any time", "-"}, times(300, 540), {"* 9:05 AM"}, times(570, 720)}),
         joined({times(720, 1410, 1140), {"# After midnight"}, times(0, 180)})},
    };
    for (const auto& c : cases) {
        ReadyStage s;
        s.host.current.schedule.from = c.from;
        s.host.current.schedule.until = c.until;
        OnboardingHoursPopover popover(s.model);
        EXPECT_EQ(listed(popover.fromMenu()->entries()), c.fromMenu) << c.name;
        EXPECT_EQ(listed(popover.untilMenu()->entries()), c.untilMenu) << c.name;
        EXPECT_EQ(popover.untilMenu()->accessibleFacts().value,
                  QString::fromStdString(clockString(ClockStyle::twelveHour, c.until)));
    }
    // The counts the edge cases name: 15 starts, 24 ends the same day, seven after midnight.
    EXPECT_EQ(times(300, 720).size(), 15u);
    EXPECT_EQ(times(720, 1410).size(), 24u);
    EXPECT_EQ(times(0, 180).size(), 7u);

    // Choosing runs the model's operation at once and the menus follow.
    ReadyStage s;
    auto& page = s.page();
    s.model.setShowsHours(true);
    OnboardingHoursPopover popover(s.model);
    popover.changed = [&] { page.refresh(); };
    popover.untilMenu()->entries()[2].action();
    EXPECT_EQ(s.host.current.schedule.until, 780);
    EXPECT_EQ(popover.untilMenu()->title(), "1:00 PM");
    EXPECT_EQ(spoken(page.row(1)->textColumn()), "Evenings and weekends off, Weekdays until 1:00 PM.");

    // The popover is named, and its menus say what they set and, as their text, the time they show: the screen
    // reader reads a popup's value there.
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&popover);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->text(QAccessible::Name).toStdString(), Strings::Onboarding::Ready::hoursSpoken());
    std::vector<std::string> menus;
    for (int i = 0; i < tree->childCount(); ++i) {
        QAccessibleInterface* menu = tree->child(i);
        if (menu->role() != QAccessible::ComboBox) continue;
        ASSERT_NE(menu->textInterface(), nullptr);
        menus.push_back(menu->text(QAccessible::Name).toStdString() + ", " +
                        menu->textInterface()->text(0, menu->textInterface()->characterCount()).toStdString());
    }
    EXPECT_EQ(menus, (std::vector<std::string>{"From, Any time", "Until, 1:00 PM"}));
}

// A shown window with the widget the menus open over.
class OnboardingPopUpMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setGeometry(200, 150, 300, 200);
        anchor->setGeometry(40, 60, 100, 28);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget window;
    QWidget* anchor = new QWidget(&window);
};

TEST_F(OnboardingPopUpMenuTest, TheChosenItemOpensOverTheAnchorAndOnlyItsOwnPlacesAct) {
    std::vector<int> ran;
    const auto item = [&](std::string title, bool chosen, int n) {
        return Entry::item(std::move(title), chosen, [&ran, n] { ran.push_back(n); });
    };
    OnboardingPopUpMenu menu;
    menu.setAnchor(anchor);
    menu.show({item("Any time", false, 0), Entry::separator(), item("9:00 AM", false, 1),
               item("9:30 AM", true, 2), Entry::header("After midnight"), item("1:00 AM", false, 3)});
    QMenu* shown = menu.menu();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    // Opened from the anchor's window, so that a compositor sees it as that window's popup.
    ASSERT_NE(shown->windowHandle(), nullptr);
    EXPECT_EQ(shown->windowHandle()->transientParent(), window.windowHandle());
    EXPECT_EQ(menu.actionCount(), 4u);
    const auto actions = shown->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[3]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());
    EXPECT_FALSE(actions[4]->isEnabled());
    EXPECT_EQ(actions[4]->text(), "After midnight");
    const QPoint corner = anchor->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(shown->geometry().topLeft().y() + shown->actionGeometry(actions[3]).top(), corner.y());
    EXPECT_EQ(shown->geometry().left(), corner.x());

    // Items run their own action through their place; a place the menu does not have does nothing.
    actions[5]->trigger();
    EXPECT_EQ(ran, std::vector{3});
    QAction stranger;
    for (const int tag : {-1, 4, 99}) {
        stranger.setData(tag);
        menu.choose(&stranger);
    }
    menu.choose(nullptr);
    EXPECT_EQ(ran, std::vector{3});

    // Without a chosen item the first item opens at the corner; without the anchor, at the pointer.
    menu.show({item("Any time", false, 0), item("5:00 AM", false, 1)});
    EXPECT_EQ(menu.menu()->geometry().top() + menu.menu()->actionGeometry(menu.menu()->actions()[0]).top(),
              corner.y());
    delete anchor;
    EXPECT_EQ(menu.anchor(), nullptr);
    QCursor::setPos(QPoint(300, 200));
    menu.show({item("Any time", true, 0)});
    EXPECT_EQ(menu.menu()->geometry().left(), QCursor::pos().x());
    menu.menu()->close();
}

TEST_F(OnboardingPopUpMenuTest, TheLongestListIsDarkCompactAndMarksOnlyTheChosenTime) {
    // The Until list with a start of 5:00 AM: 24 times, the header and 7 times after midnight, 7:00 PM chosen.
    std::vector<Entry> entries;
    for (int half = 0; half < 24; ++half)
        entries.push_back(Entry::item(std::to_string(12 + half / 2) + (half % 2 ? ":30" : ":00"), half == 14, [] {}));
    entries.push_back(Entry::header("After midnight"));
    for (int half = 0; half < 7; ++half) entries.push_back(Entry::item("0:" + std::to_string(half), false, [] {}));
    OnboardingPopUpMenu menu;
    menu.setAnchor(anchor);
    menu.show(entries);
    QMenu* shown = menu.menu();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    const QList<QAction*> actions = shown->actions();
    const QRect chosen = shown->actionGeometry(actions[14]);
    EXPECT_TRUE(shown->rect().contains(chosen)) << "the chosen time is in sight";
    EXPECT_LE(shown->height(), 32 * OnboardingMenuStyle::rowHeight + 12) << "rows as compact as a desktop menu's";

    const QImage image = shown->grab().toImage();
    const auto lightIn = [&](QRect area) {
        int light = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) light += qGray(image.pixel(x, y)) > 128;
        return light;
    };
    const QRect mark(0, 0, OnboardingMenuStyle::checkColumn - 2, OnboardingMenuStyle::rowHeight);
    EXPECT_GT(lightIn(mark.translated(chosen.topLeft())), 4) << "the chosen row's check";
    const QRect other = shown->actionGeometry(actions[13]);
    EXPECT_EQ(lightIn(mark.translated(other.topLeft())), 0) << "no box beside the others";
    EXPECT_GT(lightIn(other.adjusted(OnboardingMenuStyle::checkColumn, 0, 0, 0)), 4) << "their time in white";
    EXPECT_LT(qGray(image.pixel(other.center().x(), other.top() + 1)), 40) << "on the dark plate";
    shown->close();
}

TEST(OnboardingReadyPage, TheLiveEditorOpensBelowChangeAndClosesOnEscapeOrAClickOutside) {
    ReadyStage s;
    auto& page = s.page();
    s.stage.window->move(100, 20);
    s.stage.show();
    s.justEntered();
    s.click(page.changePill());
    EXPECT_FALSE(s.model.showsHours());
    s.stage.advance(0.06);
    s.click(page.changePill());
    ASSERT_TRUE(s.model.showsHours());
    QWidget* popup = page.popupWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isWindow());
    const QRect pill(page.changePill()->mapToGlobal(QPoint(6, 6)), page.changePill()->controlSize().toSize());
    // The arrow's tip under the pill's centre; the card kept 30 pt inside the window's trailing side and
    // below the pill's row, which stays whole.
    const QRect window(page.mapToGlobal(QPoint(0, 0)), page.size());
    const QRect row(page.row(1)->mapToGlobal(QPoint(0, 0)), page.row(1)->size());
    EXPECT_EQ(popup->geometry().top(), pill.bottom() + 1 + 6);
    EXPECT_NEAR(popup->x() + page.popover()->arrowX(), pill.center().x(), 1);
    EXPECT_EQ(popup->geometry().right() + 1, window.right() + 1 - 30);
    EXPECT_GE(popup->y() + page.popover()->card().top(), row.bottom() + 1);
    // Where windows cannot be see-through, the window is cut to the card and its arrow: no clear corner shows.
    if (!DesktopCompositing::translucentWindows()) {
        EXPECT_TRUE(popup->mask().contains(QPoint(static_cast<int>(page.popover()->arrowX()), 2)));
        EXPECT_FALSE(popup->mask().contains(QPoint(2, 2)));
        EXPECT_TRUE(popup->mask().contains(QPoint(popup->width() / 2, popup->height() / 2)));
    }

    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(s.model.showsHours());
    EXPECT_EQ(page.popupWindow(), nullptr);

    s.model.setShowsHours(true);
    popup = page.popupWindow();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(s.model.showsHours());
    EXPECT_EQ(page.popupWindow(), nullptr);

    // The model closes it too, as leaving the page does.
    s.model.setShowsHours(true);
    ASSERT_NE(page.popupWindow(), nullptr);
    s.model.go(OnboardingPage::nearYourDesk);
    EXPECT_EQ(page.popupWindow(), nullptr);
    QCoreApplication::processEvents();
}

// What the desktop tells the toolkit: the application left, the keyboard on no window of ours; or the keyboard back
// on one.
void applicationLeft() {
    QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(
        Qt::ApplicationInactive);
}
void keyboardOn(QWindow* window) {
    QWindowSystemInterface::handleWindowActivated<QWindowSystemInterface::SynchronousDelivery>(window);
    QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(
        Qt::ApplicationActive);
}

// Esc in the Until list closes the list alone, also where the keyboard comes back to the popover only a while after
// the list that held it closed (KWin): meanwhile no window of ours has it, and the toolkit, taking the application
// for left, closes every popup.
TEST(OnboardingReadyPage, EscInATimeListClosesTheListAloneWhileTheKeyboardComesBack) {
    ReadyStage s;
    auto& page = s.page();
    s.stage.show();
    s.model.setShowsHours(true);
    QWidget* popup = page.popupWindow();
    ASSERT_NE(popup, nullptr);
    page.popover()->untilMenu()->click();
    QMenu* list = page.popover()->untilMenu()->menu().menu();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());

    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    applicationLeft();
    EXPECT_TRUE(s.model.showsHours());
    EXPECT_EQ(page.popupWindow(), popup);
    EXPECT_TRUE(popup->isVisible());

    // The keyboard back on the popover, it stays; Esc there closes it.
    keyboardOn(popup->windowHandle());
    EXPECT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    EXPECT_TRUE(popup->isVisible());
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(s.model.showsHours());
    EXPECT_EQ(page.popupWindow(), nullptr);
    keyboardOn(s.stage.window->windowHandle());
    QCoreApplication::processEvents();
}

// When the keyboard does not come back after the menu, the user went elsewhere: the popup closes after the wait.
// Leaving the application with no menu just closed closes it at once.
TEST(OnboardingPopupHold, APopupThatIsNotGivenTheKeyboardBackClosesAfterTheWait) {
    QWidget window;
    window.show();
    QWidget popup(nullptr, Qt::Popup);
    popup.setGeometry(200, 150, 200, 120);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    OnboardingPopupHold hold(50);
    hold.menuClosed(&popup);
    applicationLeft();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup.isVisible(); }, 2000));

    keyboardOn(window.windowHandle());
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QTest::qWait(100);
    applicationLeft();
    EXPECT_FALSE(popup.isVisible());
    keyboardOn(window.windowHandle());
}

TEST(OnboardingReadyPage, TheLoneWorkDayCannotBeTurnedOffAndTwoCanEachBe) {
    ReadyStage s;
    s.host.current.schedule.workDays = {Weekday::monday};
    OnboardingHoursPopover popover(s.model);
    // The calendar's week: Sunday first in en_US.
    ASSERT_EQ(popover.chips().size(), 7u);
    EXPECT_EQ(popover.chips()[0], popover.chip(Weekday::sunday));
    EXPECT_EQ(popover.chip(Weekday::monday)->accessibleFacts().name, "Monday");
    EXPECT_FALSE(popover.chip(Weekday::monday)->isEnabled());
    EXPECT_TRUE(popover.chip(Weekday::tuesday)->isEnabled());
    popover.chip(Weekday::monday)->click();
    EXPECT_EQ(s.host.current.schedule.workDays, std::set{Weekday::monday});

    // The editor's controls take no settle rule: just entered, a click acts.
    s.justEntered();
    popover.chip(Weekday::tuesday)->click();
    EXPECT_EQ(s.host.current.schedule.workDays, (std::set{Weekday::monday, Weekday::tuesday}));
    EXPECT_TRUE(popover.chip(Weekday::monday)->isEnabled());
    popover.chip(Weekday::monday)->click();
    EXPECT_EQ(s.host.current.schedule.workDays, std::set{Weekday::tuesday});
    EXPECT_FALSE(popover.chip(Weekday::tuesday)->isEnabled());
}

TEST(OnboardingPopoverPlacement, OpensUnderTheButtonPointingAtItAndInsideTheWindow) {
    const QRectF window(0, 0, 620, 560);
    const QSizeF size(200, 150);
    struct Case {
        const char* name;
        QRectF button;
        double left;
        double arrowX;
    };
    const std::vector<Case> cases{
        {"room on both sides: centred", {250, 100, 60, 26}, 180, 100},
        {"near the trailing side: moved in, the arrow on the button", {500, 100, 60, 26}, 390, 140},
        {"near the leading side: moved in", {10, 100, 40, 26}, 30, 22},
        {"at the very edge: the arrow stops short of the corner", {590, 100, 30, 26}, 390, 178},
    };
    for (const Case& c : cases) {
        const auto place = OnboardingPopoverPlacement::below(c.button, size, window, 22);
        EXPECT_EQ(place.frame, QRectF(QPointF(c.left, c.button.bottom() + 6), size)) << c.name;
        EXPECT_DOUBLE_EQ(place.arrowX, c.arrowX) << c.name;
    }
    // Wider than the window less its insets: the leading edge stays in.
    EXPECT_EQ(OnboardingPopoverPlacement::below({500, 100, 60, 26}, {600, 150}, window, 22).frame.left(), 30);
}

TEST(OnboardingReadyPage, DrawnStillTheEditorSitsWhereTheLiveOneOpensOverItsShadow) {
    // Where the live pop-up opens on a page shown on screen, in the page's coordinates.
    ReadyStage live;
    live.host.current.openAtLogin = true;
    live.page();
    live.stage.show();
    live.model.setShowsHours(true);
    ASSERT_NE(live.page().popupWindow(), nullptr);
    const QRect opened =
        live.page().popupWindow()->geometry().translated(-live.page().mapToGlobal(QPoint(0, 0)));
    const double openedArrow = live.page().popover()->arrowX();
    live.model.setShowsHours(false);

    for (const bool contrast : {false, true}) {
        ReadyStage s({.desktop = {.increaseContrast = contrast}, .still = true});
        s.grid = !contrast;
        s.host.current.openAtLogin = true;
        s.model.setShowsHours(true);
        s.model.setFocus({.stop = OnboardingStop::changeHours()});
        auto& page = s.page();
        OnboardingHoursPopover* popover = page.popover();
        ASSERT_NE(popover, nullptr);
        EXPECT_EQ(page.popupWindow(), nullptr);
        EXPECT_EQ(popover->geometry(), opened);
        EXPECT_EQ(popover->arrowX(), openedArrow);
        EXPECT_TRUE(page.loginSwitch()->isOn());
        EXPECT_EQ(page.loginSwitch()->knobOffset(), OnboardingSwitch::travel);
        const QImage image = s.stage.render();
        image.save(QString::fromStdString(testing::buildPath(contrast ? "onboarding-ready-hours-contrast.png"
                                                                      : "onboarding-ready-hours-still.png")
                                              .string()));
        const QRect card = popover->card().translated(popover->pos()).toRect();
        // The plate inside, the shadow below, the clipped corner, the arrow's tip over the pill's centre.
        EXPECT_EQ(colorAt(image, card.left() + 9, card.top() + 60).rgb(), OnboardingStyle::plate().rgb());
        EXPECT_LT(grey(colorAt(image, card.center().x(), card.bottom() + 8)),
                  grey(colorAt(image, card.center().x(), card.bottom() + 40)));
        EXPECT_NE(colorAt(image, card.left() + 0.5, card.top() + 0.5).rgb(), OnboardingStyle::plate().rgb());
        const double tip = popover->x() + popover->arrowX();
        EXPECT_EQ(colorAt(image, tip, card.top() - 2).rgb(), OnboardingStyle::plate().rgb());
        EXPECT_NE(colorAt(image, tip + 12, card.top() - 2).rgb(), OnboardingStyle::plate().rgb());
        if (!contrast) testing::expectMatchesGoldenImage(image, "Onboarding/ready-hours-still.png");
        s.model.setShowsHours(false);
        EXPECT_EQ(page.popover(), nullptr);
    }
}

} // namespace
} // namespace brevora
