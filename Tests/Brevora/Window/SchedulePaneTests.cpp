#include "WindowHarness.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "BrevoraCore/Day/ClockStyle.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Window/Chip.hpp"
#include "Brevora/Window/GroupedForm.hpp"
#include "Brevora/Window/SchedulePane.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// The titles a popup lists, separators left out; the disabled header is marked.
std::vector<std::string> titles(const QComboBox& box) {
    std::vector<std::string> result;
    const auto* items = qobject_cast<const QStandardItemModel*>(box.model());
    for (int i = 0; i < box.count(); ++i) {
        const QString text = box.itemText(i);
        if (text.isEmpty()) continue;
        const bool header = items && !items->item(i)->isEnabled();
        result.push_back((header ? "# " : "") + text.toStdString());
    }
    return result;
}

std::vector<std::string> times(ClockStyle clock, std::int64_t first, std::int64_t last) {
    std::vector<std::string> result;
    for (std::int64_t minutes = first; minutes <= last; minutes += 30) result.push_back(clockString(clock, minutes));
    return result;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PaneTest : ::testing::Test {
    WindowHarness w;

    SchedulePane* pane() {
        return w.host(new SchedulePane(w.model), QSize(520, 620));
    }
    void schedule(std::optional<std::int64_t> from, std::int64_t until) {
        w.model->updateSettings([&](UserSettings& settings) {
            settings.schedule.from = from;
            settings.schedule.until = until;
        });
    }
};

Calendar newYork() { return Calendar("America/New_York", "en_US"); }

// One notch of a mouse wheel over the middle of a widget, as the desktop delivers it: to the widget under the
// pointer, then to each widget above it that leaves it alone.
void turnWheel(QWidget& over, int notches) {
    QWindow* window = over.window()->windowHandle();
    const QPoint inWindow = over.mapTo(over.window(), over.rect().center());
    QWindowSystemInterface::handleWheelEvent(window, inWindow, window->mapToGlobal(inWindow), {},
                                             {0, notches * QWheelEvent::DefaultDeltasPerStep});
    WindowHarness::settle();
}

} // namespace

TEST_F(PaneTest, ThePopupsOfferWhatTheHoursAllowInBothClockStyles) {
    for (const auto& [calendar, clock] : {std::pair{AppModelHarness::berlin(), ClockStyle::twentyFourHour},
                                          std::pair{newYork(), ClockStyle::twelveHour}}) {
        SCOPED_TRACE(calendar.locale());
        WindowHarness fresh(Appearance::light, {}, [calendar = calendar](AppModelHarness& h) { h.currentCalendar = calendar; });
        auto* view = fresh.host(new SchedulePane(fresh.model), QSize(520, 620));
        const auto set = [&](std::optional<std::int64_t> from, std::int64_t until) {
            fresh.model->updateSettings([&](UserSettings& settings) {
                settings.schedule.from = from;
                settings.schedule.until = until;
            });
        };
        const std::string header = "# " + Strings::Window::Schedule::afterMidnight();
        const std::string anyTime = Strings::Window::Schedule::anyTime();

        set(540, 1080);
        EXPECT_EQ(titles(*view->untilPopup()),
                  joined(joined(times(clock, 720, 1410), {header}), times(clock, 0, 180)));
        set(720, 1080);
        EXPECT_EQ(titles(*view->untilPopup()),
                  joined(joined(times(clock, 750, 1410), {header}), times(clock, 0, 180)));
        set(std::nullopt, 1080);
        EXPECT_EQ(titles(*view->untilPopup()).front(), clockString(clock, 720));

        set(540, 60);
        EXPECT_EQ(titles(*view->fromPopup()), joined({anyTime}, times(clock, 300, 720)));
        set(540, 600);
        EXPECT_EQ(titles(*view->fromPopup()), joined({anyTime}, times(clock, 300, 570)));

        // A start off the grid is listed in its place and selected.
        set(495, 1080);
        const auto from = titles(*view->fromPopup());
        const auto at = std::find(from.begin(), from.end(), clockString(clock, 495));
        ASSERT_NE(at, from.end());
        EXPECT_EQ(*(at - 1), clockString(clock, 480));
        EXPECT_EQ(*(at + 1), clockString(clock, 510));
        EXPECT_EQ(view->fromPopup()->currentText().toStdString(), clockString(clock, 495));
    }
}

TEST_F(PaneTest, CountAndSpacingPopupsAndChoosingAnItem) {
    auto* view = pane();
    const auto counts = titles(*view->countPopup());
    ASSERT_EQ(counts.size(), 12u);
    EXPECT_EQ(counts.front(), Strings::Window::Schedule::automatic());
    EXPECT_EQ(counts[1], "1");
    EXPECT_EQ(counts[10], "10");
    EXPECT_EQ(counts.back(), Strings::Window::Schedule::noLimit());
    const auto minutes = titles(*view->minutesPopup());
    ASSERT_EQ(minutes.size(), 9u);
    EXPECT_EQ(minutes[0], Strings::Window::Schedule::noMinimum());
    EXPECT_EQ(minutes[6], Strings::Window::Schedule::atLeastHours(1));
    EXPECT_EQ(minutes[7], Strings::Window::Schedule::atLeastMinutes(90));
    EXPECT_EQ(minutes[8], Strings::Window::Schedule::atLeastHours(2));

    QComboBox* count = view->countPopup();
    count->activated(count->findText(QStringLiteral("5")));
    EXPECT_EQ(w.model->panes().paceCount(), Pace::Count::fixed(5));
    EXPECT_EQ(count->currentText(), QStringLiteral("5"));
    QComboBox* spacing = view->minutesPopup();
    spacing->activated(7);
    EXPECT_EQ(w.model->panes().paceMinutes(), 90);
}

TEST_F(PaneTest, DayChipsFollowTheCalendarsWeekAndKeepTheLastWorkDay) {
    EXPECT_EQ(pane()->week().front(), Weekday::monday);
    {
        WindowHarness us(Appearance::light, {}, [](AppModelHarness& h) { h.currentCalendar = newYork(); });
        auto* view = us.host(new SchedulePane(us.model), QSize(520, 620));
        EXPECT_EQ(view->week().front(), Weekday::sunday);
        EXPECT_EQ(view->dayChip(Weekday::sunday)->text(), QStringLiteral("S"));
        EXPECT_EQ(view->dayChip(Weekday::sunday)->accessibleName(), QStringLiteral("Sunday"));
    }
    auto* view = w.host(new SchedulePane(w.model), QSize(520, 620));
    w.model->updateSettings([](UserSettings& settings) { settings.schedule.workDays = {Weekday::monday}; });
    EXPECT_TRUE(view->dayChip(Weekday::monday)->isOn());
    EXPECT_FALSE(view->dayChip(Weekday::monday)->isEnabled());
    EXPECT_TRUE(view->dayChip(Weekday::friday)->isEnabled());
    view->dayChip(Weekday::tuesday)->click();
    EXPECT_EQ(w.model->settings().schedule.workDays, (std::set<Weekday>{Weekday::monday, Weekday::tuesday}));
    EXPECT_TRUE(view->dayChip(Weekday::monday)->isEnabled());
    view->dayChip(Weekday::monday)->click();
    EXPECT_EQ(w.model->settings().schedule.workDays, (std::set<Weekday>{Weekday::tuesday}));
}

TEST_F(PaneTest, TheLoginSwitchSnapsBackAfterARefusalAndShowingReadsTheStatus) {
    w.models.loginItemFailure = "refused";
    auto* view = pane();
    EXPECT_NE(std::find(w.models.transcript.begin(), w.models.transcript.end(), "login item status"),
              w.models.transcript.end());
    EXPECT_FALSE(view->loginSwitch()->isChecked());
    view->loginSwitch()->click();
    EXPECT_FALSE(view->loginSwitch()->isChecked());
    EXPECT_EQ(view->approvalFooter(), nullptr);

    // Approval pending: the switch stays on and the notice shows.
    w.models.loginItemFailure.reset();
    w.models.loginItem = LoginItemStatus::requiresApproval;
    w.model->refreshLoginItem();
    EXPECT_TRUE(view->loginSwitch()->isChecked());
    ASSERT_NE(view->approvalFooter(), nullptr);
    EXPECT_NE(textsIn(*view->approvalFooter()).find(Strings::Window::Schedule::loginNeedsApproval()), std::string::npos);
}

TEST_F(PaneTest, TheUpdateSwitchOnlyWhenUpdatesAreConfigured) {
    auto* view = pane();
    EXPECT_EQ(view->updateSwitch(), nullptr);
    w.model->noteUpdates(true, true);
    ASSERT_NE(view->updateSwitch(), nullptr);
    EXPECT_TRUE(view->updateSwitch()->isChecked());
}

// Each popup is named and labelled by what it sets, and its choice is its value and its text, where the screen
// reader reads a popup's value.
TEST_F(PaneTest, EachPopupIsNamedByWhatItSetsAndReadsItsChoiceAsText) {
    schedule(360, 1140);
    auto* view = pane();
    w.model->panes().setPaceMinutes(45);
    const ClockStyle clock = clockStyle(w.model->calendar().locale());
    const std::vector<std::tuple<QComboBox*, std::string, std::string>> popups{
        {view->fromPopup(), Strings::Window::Schedule::from(), clockString(clock, 360)},
        {view->untilPopup(), Strings::Window::Schedule::until(), clockString(clock, 1140)},
        {view->countPopup(), Strings::Window::Schedule::exercisesADay(), view->countPopup()->currentText().toStdString()},
        {view->minutesPopup(), Strings::Window::Schedule::timeBetween(), Strings::Window::Schedule::atLeastMinutes(45)},
    };
    for (const auto& [box, label, value] : popups) {
        SCOPED_TRACE(label);
        QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->role(), QAccessible::ComboBox);
        EXPECT_EQ(popup->text(QAccessible::Name).toStdString(), label);
        EXPECT_EQ(popup->text(QAccessible::Value).toStdString(), value);
        QAccessibleTextInterface* text = popup->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), value);
        const auto labels = popup->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->text(QAccessible::Name).toStdString(), label);
    }
}

// Closed, a popup's choice stays as it is: the keys that would move it open the list over the choice, and a typed
// letter does nothing, since the screen reader speaks no choice made with the list shut. In the open list the keys
// move through the items and Return chooses.
TEST_F(PaneTest, KeysOnAClosedPopupOpenItsListAndChooseNothing) {
    schedule(360, 1140);
    auto* view = pane();
    w.model->panes().setPaceMinutes(45);
    w.window->activateWindow();
    // Each with a letter that begins another of its items.
    const std::vector<std::pair<QComboBox*, char>> popups{
        {view->fromPopup(), '5'}, {view->untilPopup(), '2'}, {view->countPopup(), '3'}, {view->minutesPopup(), '9'}};
    for (const auto& [box, letter] : popups) {
        SCOPED_TRACE(box->accessibleName().toStdString());
        box->setFocus(Qt::TabFocusReason);
        const UserSettings before = w.model->settings();
        const int chosen = box->currentIndex();
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End}) {
            SCOPED_TRACE(QKeySequence(key).toString().toStdString());
            QTest::keyClick(box, key);
            EXPECT_TRUE(box->view()->isVisible());
            EXPECT_EQ(box->view()->currentIndex().row(), chosen);
            box->hidePopup();
            WindowHarness::settle();
            EXPECT_EQ(box->currentIndex(), chosen);
            EXPECT_TRUE(w.model->settings() == before) << "a new value stored";
        }
        QTest::keyClick(box, letter);
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_EQ(box->currentIndex(), chosen);
        EXPECT_TRUE(w.model->settings() == before) << "a new value stored";
    }

    QComboBox* from = view->fromPopup();
    from->setFocus(Qt::TabFocusReason);
    QTest::keyClick(from, Qt::Key_Down);
    QTest::keyClick(from->view(), Qt::Key_Down);
    QTest::keyClick(from->view(), Qt::Key_Return);
    WindowHarness::settle();
    EXPECT_EQ(w.model->settings().schedule.from, 390);
}

// The open list stands under its popup where the screen reader looks for it (a list its parent does not hold is a
// dead one to Orca), and the screen reader is told last of the choice it opened on.
TEST_F(PaneTest, AnOpenListIsReadOnTheChoiceItOpenedOn) {
    schedule(360, 1140);
    auto* view = pane();
    w.window->activateWindow();
    QComboBox* from = view->fromPopup();
    from->setFocus(Qt::TabFocusReason);
    std::vector<std::pair<QObject*, int>> focused;
    Accessible::setEventSink([&](QAccessibleEvent& event) {
        if (event.type() == QAccessible::Focus) focused.emplace_back(event.object(), event.child());
    });
    QTest::keyClick(from, Qt::Key_Down);
    Accessible::setEventSink({});
    ASSERT_TRUE(from->view()->isVisible());
    EXPECT_EQ(focused, (std::vector<std::pair<QObject*, int>>{{from->view(), from->currentIndex()}}));
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(from);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(from->view());
    EXPECT_EQ(list->parent(), popup);
    EXPECT_GE(popup->indexOfChild(list), 0);
    from->hidePopup();
    WindowHarness::settle();
    EXPECT_EQ(popup->indexOfChild(list), -1);
}

// A wheel turned while the pointer rests on a closed popup scrolls the pane, as over any other row, and leaves the
// choice and the stored settings as they were, whether the popup has the focus or not; nor does it take the
// focus. Both ways, from a choice that has items on either side.
TEST_F(PaneTest, AWheelOverAClosedPopupScrollsThePaneAndChoosesNothing) {
    schedule(540, 1080);
    w.model->panes().setPaceMinutes(45);
    // Short enough that the form scrolls.
    auto* view = w.host(new SchedulePane(w.model), QSize(520, 240));
    w.window->activateWindow();
    GroupedForm* form = widgetsOf<GroupedForm>(*view).front();
    QScrollBar* bar = form->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    for (QComboBox* box : {view->fromPopup(), view->untilPopup(), view->countPopup(), view->minutesPopup()}) {
        for (const bool focused : {false, true}) {
            SCOPED_TRACE(box->accessibleName().toStdString() + (focused ? ", focused" : ""));
            if (focused) box->setFocus(Qt::TabFocusReason);
            else view->dayChip(view->week().front())->setFocus(Qt::TabFocusReason);
            const UserSettings before = w.model->settings();
            const int chosen = box->currentIndex();
            for (const int notches : {-1, 1}) {
                // Midway, so that the pane can scroll either way with the popup still under the pointer.
                bar->setValue((bar->minimum() + bar->maximum()) / 2);
                form->ensureWidgetVisible(box, 0, 0);
                WindowHarness::settle();
                const int scrolled = bar->value();
                ASSERT_GT(scrolled, bar->minimum());
                ASSERT_LT(scrolled, bar->maximum());
                turnWheel(*box, notches);
                EXPECT_EQ(box->currentIndex(), chosen);
                EXPECT_TRUE(w.model->settings() == before) << "a new value stored";
                EXPECT_FALSE(box->view()->isVisible());
                EXPECT_EQ(box->hasFocus(), focused);
                EXPECT_EQ(bar->value() > scrolled, notches < 0) << "the pane did not scroll";
                EXPECT_NE(bar->value(), scrolled) << "the pane did not scroll";
            }
        }
    }
}
