/*
 * Draws the settings window and its panes without a visible screen and checks what they show. A
 * typical test makes a WindowHarness, puts state into its model or view context, hands a view to
 * `host`, and calls `render`, which settles pending events so that clicks and model updates reach
 * the picture. Pixels are then read in window points, whichever ratio the image was drawn at. A
 * MainWindowView refers to a navigation declared after the harness, which would die before the
 * harness's window, so tests hosting one reset the window first.
 */
#include "WindowHarness.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Localization/Generated/CommonStrings.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>

#include "Brevora/Gallery/Gallery.hpp"
#include "Brevora/Window/AgentRowView.hpp"
#include "Brevora/Window/AgentsPane.hpp"
#include "Brevora/Window/Chip.hpp"
#include "Brevora/Window/ExercisesPane.hpp"
#include "Brevora/Window/MainWindowView.hpp"
#include "Brevora/Window/SchedulePane.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"
#include "Brevora/Window/WindowNavigation.hpp"
#include "Brevora/Window/WindowPill.hpp"
#include "Brevora/Window/WindowSwitch.hpp"
#include "Brevora/Window/Segments.hpp"
#include "Brevora/Widgets/SystemFont.hpp"

using namespace brevora;
using namespace brevora::testing;

// Each pane and the sidebar drawn offscreen in the states that matter, at both pixel ratios and in both
// appearances, checked by size, texts and a few pixels, and against goldens in Tests/Fixtures/SettingsWindow
// (regenerate with BREVORA_REGENERATE_GOLDEN=1 and look at them before checking them in).

namespace {

// Both limits go into every golden comparison in these tests, so changing either one changes how
// strict they all are at once.
constexpr int tolerance = 24;
constexpr double share = 0.01;

std::string golden(const std::string& name) { return "SettingsWindow/" + name + ".png"; }

// A plain, case-sensitive substring search over the joined texts. An empty `text` would be found
// in anything, so an expected string must not be empty.
bool contains(const std::string& texts, const std::string& text) { return texts.find(text) != std::string::npos; }

// Sets an environment variable for the scope of one check.
class ScopedVariable {
public:
    // Keeps the pointer and not a copy, so the name must outlive this object.
    ScopedVariable(const char* name, const char* value) : name_(name) { qputenv(name, value); }
    // Removes the variable outright; a value it had before the scope does not come back.
    ~ScopedVariable() { qunsetenv(name_); }

private:
    const char* name_;
};

// Lets the constructor derive a row from an input with just the agent set, then overwrites the
// visible fields. This allows pairings for drawing that the derivation need not produce; what is
// not overwritten, such as `isConnected`, stays as derived from that bare input.
AgentRow row(Agent agent, AgentRow::Style style, std::string status, std::optional<AgentRow::Button> button,
             std::optional<std::string> caption = std::nullopt,
             std::optional<AgentLedger::CodexWait> wait = std::nullopt) {
    AgentRow::Input input;
    input.agent = agent;
    AgentRow result(input);
    result.style = style;
    result.statusLine = std::move(status);
    result.button = button;
    result.caption = std::move(caption);
    result.codexWait = wait;
    return result;
}

// One row per agent, covering path, warning, plain and unavailable styles, the three button kinds
// and a row with no button. The Cursor row's caption is there to be displaced when the model holds
// a connection error for Cursor.
std::vector<AgentRow> everyStyle() {
    return {
        row(Agent::claude, AgentRow::Style::path, "~/.claude/settings.json", AgentRow::Button::disconnect),
        row(Agent::codex, AgentRow::Style::warning, "Needs your OK in Codex", AgentRow::Button::reconnect,
            std::nullopt, AgentLedger::CodexWait::trust),
        row(Agent::cursor, AgentRow::Style::plain, "Last prompt 5 min ago", AgentRow::Button::connect,
            "Replaced by the error"),
        row(Agent::copilot, AgentRow::Style::unavailable, "Not on this computer", std::nullopt),
        row(Agent::grok, AgentRow::Style::plain, "Ready to connect", AgentRow::Button::connect),
    };
}

} // namespace

// Two passes cover both appearances and both ratios, light at 1 and dark at 2, without drawing all
// four pairings.
TEST(WindowRender, TheFreshWindowWithItsSidebar) {
    for (const auto& [appearance, ratio, name] : {std::tuple{Appearance::light, 1.0, "window-fresh-light@1x"},
                                                  std::tuple{Appearance::dark, 2.0, "window-fresh-dark@2x"}}) {
        SCOPED_TRACE(name);
        WindowHarness w(appearance);
        WindowNavigation navigation(w.model->settings().lastPane);
        auto* view = w.host(new MainWindowView(w.model, navigation, [&w] { return w.models.scheduler->now(); },
                                               w.window.get()),
                            QSize(720, 540));
        const QImage image = w.render(ratio);
        EXPECT_EQ(image.size(), QSize(720, 540) * ratio);
        const std::string texts = textsIn(*view);
        EXPECT_TRUE(contains(texts, Strings::Window::Exercises::focus()));
        // Looks for the first ten bytes of the caption only, so how the label renders the rest of
        // it is not checked here.
        EXPECT_TRUE(contains(texts, Strings::Window::Caption::balancedMix().substr(0, 10)));
        // The row looked up below by index 2 has to exist and be Agents, so count and title are
        // checked before its pixels are.
        EXPECT_EQ(view->sidebarList()->count(), 3);
        EXPECT_EQ(view->sidebarList()->item(2)->text(), QStringLiteral("Agents"));
        // An unselected row's title reads on the sidebar's ground in either appearance: some of its pixels stand
        // well apart from the ground, as the look's primary text does.
        const QRect agents = view->sidebarList()->visualItemRect(view->sidebarList()->item(2))
                                 .translated(view->sidebarList()->viewport()->mapTo(w.window.get(), QPoint()));
        // Text and ground are compared by lightness, from 0 to 255, so one threshold serves dark
        // text on light and light text on dark.
        const int ground = MainWindowStyle::of(appearance).sidebar.lightness();
        int farthest = 0;
        // Scans the row's full height from 40 to 99 points right of its left edge and keeps the
        // largest distance from the ground. On a ground of lightness 240, for example, some pixel
        // must be 89 or darker to exceed 150.
        for (int y = agents.top(); y <= agents.bottom(); ++y)
            for (int x = agents.left() + 40; x < agents.left() + 100; ++x)
                farthest = std::max(farthest, std::abs(colorAt(image, x, y).lightness() - ground));
        EXPECT_GT(farthest, 150) << "the Agents row";
        // The detail stands on the window's own colour: its margin left of the sections.
        EXPECT_EQ(colorAt(image, view->splitter()->widget(1)->x() + 10, 300).rgb(), windowColorOf(appearance).rgb());
        // The pane goes on below the window: its scroll bar's handle says so in either appearance.
        const auto bars = widgetsOf<QScrollBar>(*view);
        // Hidden and horizontal bars are passed over, and so are those with a maximum of 0, which
        // have nothing to scroll. Without these conditions the search could settle on a bar that
        // draws no handle.
        const auto bar = std::find_if(bars.begin(), bars.end(), [](const QScrollBar* found) {
            return found->isVisible() && found->orientation() == Qt::Vertical && found->maximum() > 0;
        });
        // Asserted rather than expected, because the next line dereferences the iterator.
        ASSERT_NE(bar, bars.end());
        const QRect track((*bar)->mapTo(w.window.get(), QPoint()), (*bar)->size());
        // Walks the whole centre line of the track, so the check does not depend on where the
        // handle sits or how long it is.
        int handle = 0;
        for (int y = track.top(); y <= track.bottom(); ++y)
            handle = std::max(handle, std::abs(colorAt(image, track.center().x(), y).lightness() -
                                               windowColorOf(appearance).lightness()));
        EXPECT_GT(handle, 60) << "the scroll bar's handle";
        expectMatchesGoldenImage(image, golden(name), tolerance, share);
        // The view holds the navigation by reference: it goes with the window, before the navigation does.
        w.window.reset();
    }
}

TEST(WindowRender, TheGalleryStandInSidebar) {
    WindowHarness w;
    WindowNavigation navigation(WindowPane::schedule);
    {
        // Without the gallery's context the window draws the real sidebar, whatever the environment says.
        const ScopedVariable gallery(Gallery::singleVariable, "/tmp/unused.png");
        // Lives on the stack with the window as its parent. Leaving the block destroys it and
        // takes it off the window's children, so the window does not delete it again. The variable
        // was declared earlier and so is still set while the view is built and asked.
        MainWindowView normal(w.model, navigation, {}, w.window.get());
        EXPECT_FALSE(normal.usesStandIn());
    }
    {
        // `context` is a copy, so a change to it has no effect on the window until `set` stores it
        // again.
        auto context = ViewContext::of(w.window.get());
        context.gallerySidebar = ViewContext::GallerySidebar::real;
        ViewContext::set(w.window.get(), context);
        MainWindowView real(w.model, navigation, {}, w.window.get());
        EXPECT_FALSE(real.usesStandIn());
        context.gallerySidebar = ViewContext::GallerySidebar::standIn;
        ViewContext::set(w.window.get(), context);
    }
    auto* view = w.host(new MainWindowView(w.model, navigation, [&w] { return w.models.scheduler->now(); },
                                           w.window.get()),
                        QSize(720, 540));
    ASSERT_TRUE(view->usesStandIn());
    const QImage image = w.render(2);
    EXPECT_EQ(image.size(), QSize(1440, 1080));
    // The plate under the sidebar, 200 wide, and the selected row's highlight on it.
    EXPECT_EQ(colorAt(image, 190, 300).rgb(), MainWindowStyle::of(Appearance::light).plate.rgb());
    // The sum is 54, one step of 30 below the 24 probed next. The navigation starts on Schedule,
    // the second row, so 54 must differ from the plate while 24 must be bare plate. Together they
    // show that the highlight is on the right row.
    EXPECT_NE(colorAt(image, 150, 10 + 28 + 2 + 14).rgb(), MainWindowStyle::of(Appearance::light).plate.rgb());
    EXPECT_EQ(colorAt(image, 150, 10 + 14).rgb(), MainWindowStyle::of(Appearance::light).plate.rgb());
    expectMatchesGoldenImage(image, golden("window-standin-light@2x"), tolerance, share);
    w.window.reset();  // the view, which holds the navigation by reference, before the navigation
}

TEST(WindowRender, ExercisesWithTheHintTheCarefulFooterAndHiddenExercises) {
    for (const auto& [appearance, ratio] : {std::pair{Appearance::light, 2.0}, std::pair{Appearance::dark, 1.0}}) {
        WindowHarness w(appearance, {}, withLibrary);
        auto* view = w.host(new ExercisesPane(w.model), QSize(520, 1000));
        // Changes the model after the pane is hosted, so the pane has to follow the update and not
        // just read the settings when it is built.
        w.model->updateSettings([](UserSettings& settings) {
            settings.setFocus({FocusArea::neck, FocusArea::legs});
            settings.hiddenMoves = {MoveID("wall-sit"), MoveID("desk-push-up"), MoveID("chin-tuck")};
        });
        // Neck and legs are already chosen, so hips would be a third area. The click has to bring
        // up the hint that two are the most, and the neck chip is later checked to be still
        // chosen.
        view->focusChip(FocusArea::hips)->click();
        view->carefulChip(Joint::wrists)->click();
        const QImage image = w.render(ratio);
        EXPECT_EQ(image.size(), QSize(520, 1000) * ratio);
        const std::string texts = textsIn(*view);
        // The pane shows this text after typesetting, so the expected string goes through the same
        // function; the raw string might not match.
        EXPECT_TRUE(contains(texts, ScreenTypography::set(Strings::Onboarding::You::twoAtMost())));
        EXPECT_TRUE(contains(texts, Strings::Window::Exercises::carefulWith()));
        ASSERT_NE(view->carefulFooter(), nullptr);
        // A chosen chip is drawn in the accent's fill.
        const QPoint chip = view->focusChip(FocusArea::neck)->mapTo(w.window.get(), QPoint(4, 11));
        EXPECT_EQ(colorAt(image, chip.x(), chip.y()).rgb(), MainWindowStyle::of(appearance).chipOnFill.rgb());
        // Only the light pass has a golden image; the dark pass rests on the size, texts and chip
        // colour checked above.
        if (appearance == Appearance::light)
            expectMatchesGoldenImage(image, golden("exercises-states-light@2x"), tolerance, share);
    }
}

TEST(WindowRender, ScheduleInBothClockStyles) {
    {
        WindowHarness w(Appearance::light);
        auto* view = w.host(new SchedulePane(w.model), QSize(520, 560));
        const QImage image = w.render(1);
        EXPECT_EQ(image.size(), QSize(520, 560));
        // Neither AM nor PM may follow the time in the 24-hour style, and a capital M would give
        // away both.
        EXPECT_FALSE(view->fromPopup()->currentText().contains(QLatin1Char('M')));
        expectMatchesGoldenImage(image, golden("schedule-24h-light@1x"), tolerance, share);
    }
    {
        // The calendar is replaced in `prepare`, which runs before the model is made, so the model
        // starts out with the American clock style.
        WindowHarness w(Appearance::dark, {},
                        [](AppModelHarness& h) { h.currentCalendar = Calendar("America/New_York", "en_US"); });
        w.model->updateSettings([](UserSettings& settings) {
            // Minutes after midnight: 540 is 9 × 60, shown as 9:00 am, and 1050 is 17 × 60 + 30,
            // shown as 5:30 pm.
            settings.schedule.from = 540;
            settings.schedule.until = 1050;
        });
        w.model->noteUpdates(true, true);
        auto* view = w.host(new SchedulePane(w.model), QSize(520, 620));
        const QImage image = w.render(2);
        EXPECT_EQ(image.size(), QSize(1040, 1240));
        EXPECT_EQ(view->fromPopup()->currentText().toStdString(), Strings::Common::Clock::am("9:00"));
        EXPECT_EQ(view->untilPopup()->currentText().toStdString(), Strings::Common::Clock::pm("5:30"));
        EXPECT_TRUE(contains(textsIn(*view), Strings::Window::Schedule::installUpdates()));
    }
}

TEST(WindowRender, AgentsWithEveryRowStyleAnErrorAndACodexWait) {
    for (const auto& [appearance, ratio, name] : {std::tuple{Appearance::light, 1.0, "agents-light@1x"},
                                                  std::tuple{Appearance::dark, 2.0, "agents-dark@2x"}}) {
        SCOPED_TRACE(name);
        // On removable media: every connection fails with its text, and nothing can be erased.
        WindowHarness w(appearance, {}, [](AppModelHarness& h) { h.installLocation = InstallLocation::diskImage; });
        // Made to fail before the pane exists, so the error is already in the model when the rows
        // are first built.
        w.model->agents().connect(Agent::cursor, false, std::nullopt);
        auto context = ViewContext::of(w.window.get());
        context.agentRowsFixture = everyStyle();
        ViewContext::set(w.window.get(), context);
        auto* view = w.host(new AgentsPane(w.model, [&w] { return w.models.scheduler->now(); }), QSize(600, 820));
        const QImage image = w.render(ratio);
        EXPECT_EQ(image.size(), QSize(600, 820) * ratio);
        const std::string texts = textsIn(*view);
        EXPECT_TRUE(contains(texts, ScreenTypography::set(Strings::Window::Agents::moveToApplicationsFirst())));
        // The fixture gives the Cursor row this caption, but the model holds an error for Cursor,
        // and the error must take the caption's place.
        EXPECT_FALSE(contains(texts, "Replaced by the error"));
        EXPECT_TRUE(contains(texts, Strings::Window::Agents::privacy()));
        EXPECT_FALSE(view->eraseButton()->isEnabled());
        expectMatchesGoldenImage(image, golden(name), tolerance, share);
    }
}

TEST(WindowRender, TheViewAndTheAgentsPaneLayOutUnshownAtTheSizeGiven) {
    WindowHarness w;
    WindowNavigation navigation(WindowPane::agents);
    // Has no parent and is declared after the navigation, so it is destroyed first and needs no
    // window reset.
    MainWindowView view(w.model, navigation, [&w] { return w.models.scheduler->now(); });
    view.resize(720, 540);
    // Draws the view directly, since `render` would draw the harness's window, which does not
    // contain it.
    const QImage image = renderWidget(view, 1, Qt::white);
    EXPECT_EQ(image.size(), QSize(720, 540));
    EXPECT_EQ(view.splitter()->geometry(), QRect(0, 0, 720, 540));
    EXPECT_EQ(view.splitter()->widget(0)->width(), 200);

    AgentsPane pane(w.model, [&w] { return w.models.scheduler->now(); });
    pane.resize(600, 820);
    renderWidget(pane, 1, Qt::white);
    // `front` on an empty list is undefined, so an empty pane must end the test here.
    ASSERT_FALSE(pane.rows().empty());
    const QRect row = pane.rows().front()->geometry();
    // A child widget that no layout has reached keeps Qt's small default size, 100 by 30. A width
    // above 400 therefore shows that the row was laid out, and the next check that it stays within
    // the pane.
    EXPECT_GT(row.width(), 400);
    EXPECT_LE(row.right(), 600);
}


// Every pane's on/off control is the window's own switch and every push button a pill, in the design's font, in both
// appearances; a switch's track is in the accent when on and not when off.
TEST(WindowRender, ThePanesUseTheWindowsOwnSwitchesAndPills) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::dark ? "dark" : "light");
        WindowHarness w(appearance, {}, withLibrary);
        auto context = ViewContext::of(w.window.get());
        context.agentRowsFixture = everyStyle();
        ViewContext::set(w.window.get(), context);
        w.model->panes().setBand(true);
        // Hosts an empty container first. The three panes join it once it is already shown, so
        // events must be settled again before their visibility and positions mean anything.
        auto* view = w.host(new QWidget, QSize(560, 1400));
        auto* stack = new QVBoxLayout(view);
        stack->addWidget(new ExercisesPane(w.model, view));
        stack->addWidget(new SchedulePane(w.model, view));
        stack->addWidget(new AgentsPane(w.model, Timeline::system(), view));
        WindowHarness::settle();
        const QImage image = w.render(1);
        // Searches for the base class, so an ordinary check box is found too and then fails the
        // cast to WindowSwitch below.
        const auto switches = view->findChildren<QCheckBox*>();
        int looked = 0;
        for (QCheckBox* box : switches) {
            SCOPED_TRACE(box->accessibleName().toStdString());
            // Below the end of a pane's scrolled view, or a row the model leaves out.
            if (!box->isVisibleTo(view) || box->visibleRegion().isEmpty()) continue;
            ++looked;
            ASSERT_NE(dynamic_cast<WindowSwitch*>(box), nullptr);
            // Samples 12 points left of the centre when on and 12 right when off, to hit the track
            // in both states. With the centre at x 100, that is 88 or 112.
            const QPoint track = box->mapTo(w.window.get(), box->rect().center()) +
                                 QPoint(box->isChecked() ? -12 : 12, 0);
            const bool accent = colorAt(image, track.x(), track.y()).rgb() ==
                                MainWindowStyle::of(appearance).chipOnFill.rgb();
            // Comparing the two flags catches both mistakes: a switch that is on without the
            // accent, and one that is off but still has it.
            EXPECT_EQ(accent, box->isChecked());
        }
        // Guards against an empty pass: if the visibility test above skipped every switch, the
        // loop would check nothing and still succeed.
        EXPECT_GE(looked, 4) << "band, floor, open at login and the two privacy switches are in sight";
        for (QPushButton* button : view->findChildren<QPushButton*>()) {
            SCOPED_TRACE(button->text().toStdString());
            // Buttons that sit directly in a Segments control are its parts and need not be pills.
            EXPECT_TRUE(dynamic_cast<WindowPill*>(button) || qobject_cast<Segments*>(button->parentWidget()));
            // Only the family is compared, so a button may use a size other than 13.
            EXPECT_EQ(button->font().family(), systemFont(13).family());
        }
    }
}

