/*
 * Tests the onboarding page that looks for agents on the computer and lets the user tick which to
 * connect. ConnectStage puts the page on a staged window and clock; a test sets a ConnectState on
 * the model, moves time forward and reads the rows' state, mark, geometry and accessible facts.
 * The moment stored by setRowsShownAt drives the sequence: rows turn over 80 ms apart from it, and
 * a found row's tick pops from that row's own turn. Tests that watch rows turn over build the page
 * before the result arrives.
 */
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Onboarding/OnboardingLayout.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include <QAccessible>
#include <QScrollArea>

#include <gtest/gtest.h>

#include "Brevora/Onboarding/Controls/OnboardingCheckPop.hpp"
#include "Brevora/Onboarding/Pages/OnboardingConnectPage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingConnectRow.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyGlyph.hpp"
#include "Brevora/Onboarding/Controls/OnboardingMotionEffect.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPageTitle.hpp"
#include "Brevora/Onboarding/Controls/OnboardingRoundCheck.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"
#include "Tests/Support/Qt/AccessibilityListener.hpp"
#include "ViewModelStage.hpp"

namespace brevora {
namespace {

using namespace onboardingtest;
using Phase = ConnectState::Phase;
using Kind = ConnectRow::Status::Kind;

// Holds the page under test, made on the first call to page() from the model as it stands then, so
// a test chooses what the page starts with by what it sets before that call. The window is the
// page's parent and deletes it; the pointer here does not own it.
struct ConnectStage : ViewModelStage {
    explicit ConnectStage(OnboardingStage::Options options = {}) : ViewModelStage(options) {}
    OnboardingConnectPage& page() {
        if (!page_) {
            page_ = new OnboardingConnectPage(*model, stage.window.get());
            // A child added to a window that is already shown stays hidden until it is shown
            // itself, and some tests show the stage first.
            page_->show();
        }
        return *page_;
    }
    // Rows are looked up by the agent's number, so the page must list them in the order of the
    // Agent enum.
    OnboardingConnectRow& row(Agent agent) { return *page().rows()[static_cast<std::size_t>(agent)]; }
    // The scan's result, shown now.
    void found(std::vector<Agent> agents) {
        model->setConnect(ConnectState(Phase::found, agents));
        // Row number i turns at this moment plus 0.08 s times i, so the time has to be now for the
        // tests' steps to count from here.
        model->setRowsShownAt(stage.wall->now());
    }

private:
    OnboardingConnectPage* page_ = nullptr;
};

QString title(OnboardingConnectPage& page) {
    return QAccessible::queryAccessibleInterface(page.frame()->titleBlock()->titleLine())->text(QAccessible::Name);
}

TEST(OnboardingConnectPage, WhileScanningEveryRowLooksInItsHomeFolderAndTakesNoClick) {
    ConnectStage s;
    s.model->setConnect(ConnectState(Phase::scanning));
    auto& page = s.page();
    EXPECT_EQ(title(page).toStdString(), Strings::Onboarding::Connect::looking());
    const std::vector<std::string> folders{"~/.claude", "~/.codex", "~/.cursor", "~/.copilot", "~/.grok"};
    ASSERT_EQ(page.rows().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        auto* row = page.rows()[i];
        EXPECT_EQ(row->shown().kind, Kind::looking);
        EXPECT_EQ(row->secondLine(), folders[i]);
        EXPECT_NE(dynamic_cast<OnboardingKeyGlyph*>(row->mark()), nullptr);
        // 49 high, a hairline under each, from the zone's top.
        EXPECT_EQ(row->mapTo(s.stage.window.get(), QPoint(0, 0)), QPoint(48, static_cast<int>(177 + 50 * i)));
        EXPECT_EQ(row->height(), 49);
    }
    s.stage.show();
    s.stage.click(s.row(Agent::codex).mapTo(s.stage.window.get(), QPoint(200, 24)));
    EXPECT_EQ(s.model->connect().phase, Phase::scanning);
}

TEST(OnboardingConnectPage, RowsTurnOverAndPopTheirTicks80MsApartAfterTheResult) {
    ConnectStage s;
    // The page is built before the result arrives, so its rows start out looking and can be
    // watched turning.
    s.page();
    s.found({Agent::codex, Agent::cursor});
    EXPECT_EQ(title(s.page()).toStdString(), s.model->connectTitle());
    // Row 0 turns at once, row 1 at 80 ms, row 2 at 160 ms.
    EXPECT_EQ(s.row(Agent::claude).shown().kind, Kind::notOnThisMac);
    EXPECT_EQ(s.row(Agent::codex).shown().kind, Kind::looking);
    // 0.0795 s stops half a millisecond short of the codex row's turn, and the next 0.001 s
    // carries the clock to 0.0805, just past it.
    s.stage.advance(0.0795);
    EXPECT_EQ(s.row(Agent::codex).shown().kind, Kind::looking);
    s.stage.advance(0.001);
    EXPECT_EQ(s.row(Agent::codex).shown(), ConnectRow::Status::found(true));
    EXPECT_EQ(s.row(Agent::codex).secondLine(), "~/.codex");
    EXPECT_EQ(s.row(Agent::cursor).shown().kind, Kind::looking);
    // Marks follow on the next frame.
    s.stage.advance(0.01);
    auto* pop = dynamic_cast<OnboardingCheckPop*>(s.row(Agent::codex).mark());
    ASSERT_NE(pop, nullptr);
    // The pop is timed from the row's due turn at 0.08 s and not from the frame that made the
    // mark, so a late frame does not shift it. The clock stands at 0.0905 here, some 10 ms into
    // the pop.
    EXPECT_EQ(*pop->at(), *s.model->rowsShownAt() + 0.08);
    EXPECT_LT(pop->scale(), 0.6);
    EXPECT_LT(pop->opacity(), 0.1);
    s.stage.advance(0.0705);
    EXPECT_EQ(s.row(Agent::cursor).shown(), ConnectRow::Status::found(true));
    // 0.252 s into the codex row's pop: the overshoot.
    s.stage.advance(0.171);
    EXPECT_NEAR(pop->scale(), 1.12, 0.01);
    EXPECT_NEAR(pop->opacity(), 1, 0.01);
    s.stage.advance(0.2);
    EXPECT_FALSE(pop->pops());
    EXPECT_EQ(pop->scale(), 1);
    EXPECT_EQ(s.row(Agent::grok).shown().kind, Kind::notOnThisMac);
    EXPECT_EQ(s.row(Agent::grok).mark(), nullptr);
    // Once the last row has entered, nothing asks for frames.
    s.stage.advance(0.3);
    EXPECT_FALSE(s.stage.clock->isRunning());
}

TEST(OnboardingConnectPage, RowsEnterOneAfterAnotherFadingInAndRising) {
    for (const bool reduceMotion : {false, true}) {
        ConnectStage s({.desktop = {.reduceMotion = reduceMotion}});
        s.model->setConnect(ConnectState(Phase::scanning));
        s.page();
        s.stage.advance(0.07);
        auto& first = s.row(Agent::claude);
        auto& second = s.row(Agent::codex);
        EXPECT_EQ(second.entrance(), 0) << reduceMotion;
        EXPECT_GT(first.entrance(), 0) << reduceMotion;
        auto* effect = dynamic_cast<OnboardingMotionEffect*>(second.graphicsEffect());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->opacity(), 0);
        // A waiting row is fully clear and 6 pt below its place; with Reduce Motion it waits in
        // place and just fades.
        EXPECT_EQ(effect->offset().y(), reduceMotion ? 0 : 6) << reduceMotion;
        s.stage.advance(0.6);
        EXPECT_EQ(second.entrance(), 1) << reduceMotion;
        // The effect is dropped when the entrance ends. A Qt widget owns its effect and deletes it
        // when another is set, so the pointer taken above must not be read from here on.
        EXPECT_EQ(second.graphicsEffect(), nullptr) << reduceMotion;
    }
    // Drawn still they stand at once.
    ConnectStage still({.still = true});
    EXPECT_EQ(still.row(Agent::grok).entrance(), 1);
    EXPECT_EQ(still.row(Agent::grok).graphicsEffect(), nullptr);
}

TEST(OnboardingConnectPage, EachStateShowsItsLineAndMark) {
    // Written with straight apostrophes, as the state holds it; the row shows it with typographic
    // ones, which is why the expected line differs.
    const std::string failure = "~/.codex/hooks.json isn't valid JSON, so Brevora didn't change it.";
    struct Case {
        const char* name;
        ConnectState state;
        Agent agent;
        Kind kind;
        std::string line;
        bool checkOn;
    };
    // The third argument is the set of ticked agents. Left out, the found ones count as ticked, as
    // in the connecting case, so the unticked case has to pass an empty set.
    const std::vector<Case> cases{
        {"none found", ConnectState(Phase::found, {}), Agent::claude, Kind::notOnThisMac,
         Strings::Onboarding::Connect::notOnThisMac(), false},
        {"unticked", ConnectState(Phase::found, {Agent::claude}, std::set<Agent>{}), Agent::claude, Kind::found,
         "~/.claude", false},
        {"connecting", ConnectState(Phase::connecting, {Agent::claude}), Agent::claude, Kind::found, "~/.claude",
         true},
        {"connected", ConnectState(Phase::done, {Agent::claude}, std::nullopt, {Agent::claude}), Agent::claude,
         Kind::connected, "~/.claude", true},
        {"failed", ConnectState(Phase::done, {Agent::codex}, std::nullopt, {}, {{Agent::codex, failure}}),
         Agent::codex, Kind::failed, "~/.codex/hooks.json isn\u2019t valid JSON, so Brevora didn\u2019t change it.",
         false},
    };
    for (const auto& c : cases) {
        ConnectStage s({.still = true});
        s.model->setConnect(c.state);
        auto& row = s.row(c.agent);
        EXPECT_EQ(row.shown().kind, c.kind) << c.name;
        EXPECT_EQ(row.secondLine(), c.line) << c.name;
        if (c.kind == Kind::notOnThisMac) {
            EXPECT_EQ(row.mark(), nullptr) << c.name;
            continue;
        }
        // Starts false and stays so for a mark that is neither kind. A plain check reports its own
        // state, while a pop stands for a tick as soon as it is at rest.
        bool on = false;
        if (auto* check = dynamic_cast<OnboardingRoundCheck*>(row.mark())) on = check->isOn();
        if (auto* pop = dynamic_cast<OnboardingCheckPop*>(row.mark())) on = !pop->pops();
        EXPECT_EQ(on, c.checkOn) << c.name;
    }
    ConnectStage none({.still = true});
    none.model->setConnect(ConnectState(Phase::found, {}));
    EXPECT_EQ(title(none.page()).toStdString(), Strings::Onboarding::Connect::noneTitle());
}

// A failure's reason is never cut: one too long for its line wraps whole and its row grows, by so little that the
// list still ends inside its zone; only a list that cannot fit scrolls. A reason that fits keeps the row's height.
TEST(OnboardingConnectPage, AReasonTooLongForItsLineWrapsWholeAndTheListStaysInItsPage) {
    const std::string tooLarge = "~/.copilot/hooks/brevora.json is too large for Brevora to read, so Brevora didn't "
                                 "change it.";
    const std::string unreadable = "~/.codex/hooks.json isn't valid JSON, so Brevora didn't change it.";
    const auto zoneHeight = OnboardingLayout::zoneHeight(OnboardingPage::connect);
    {
        ConnectStage s({.still = true});
        s.model->setConnect(ConnectState(Phase::done, {Agent::claude, Agent::codex, Agent::copilot}, std::nullopt,
                                         {Agent::claude}, {{Agent::codex, unreadable}, {Agent::copilot, tooLarge}}));
        auto& row = s.row(Agent::copilot);
        ASSERT_EQ(row.reasonLines().size(), 2);
        // Joining the wrapped lines with spaces has to give back the whole typeset reason, so a
        // dropped word or an ellipsis would show.
        EXPECT_EQ(row.reasonLines().join(' ').toStdString(), ScreenTypography::set(tooLarge));
        EXPECT_GT(row.height(), OnboardingConnectRow::rowHeight);
        EXPECT_EQ(s.row(Agent::codex).reasonLines().size(), 1);
        EXPECT_EQ(s.row(Agent::codex).height(), OnboardingConnectRow::rowHeight);
        // The rows stand one under another, the list ending inside the zone.
        for (std::size_t i = 1; i < s.page().rows().size(); ++i)
            EXPECT_EQ(s.page().rows()[i]->y(), s.page().rows()[i - 1]->geometry().bottom() + 2);
        // QRect's bottom() is one less than top plus height, so adding 2 steps over that and the 1
        // pt hairline: a row at 0 that is 49 high has bottom() 48, and the next starts at 50.
        EXPECT_LE(s.page().rows().back()->geometry().bottom() + 2, zoneHeight);
        EXPECT_TRUE(s.page().frame()->findChildren<QScrollArea*>().empty());
    }
    // Two such reasons do not fit: the list scrolls under its fade.
    ConnectStage s;
    s.model->setConnect(ConnectState(Phase::done, {Agent::codex, Agent::copilot}, std::nullopt, {},
                                     {{Agent::codex, tooLarge}, {Agent::copilot, tooLarge}}));
    // Ten seconds ago is long before now even for the last row, which turns at 0.32 s, so the page
    // opens with the failures already in their rows although this stage is not drawn still.
    s.model->setRowsShownAt(s.stage.wall->now() - 10);
    s.page();
    EXPECT_GT(s.page().rows().back()->geometry().bottom(), zoneHeight);
    EXPECT_EQ(s.page().frame()->findChildren<QScrollArea*>().size(), 1);
}

TEST(OnboardingConnectPage, OnlyAFoundRowTakesAClickAndOnlyOnceThePageHasSettled) {
    ConnectStage s;
    s.host.onThisMachine = {Agent::codex};
    s.model->setConnect(ConnectState(Phase::found, {Agent::codex}));
    s.stage.show();
    s.page();
    // The page is made to have changed half a second ago: the first click comes at 0.5 s and is
    // ignored, the second at 0.56 s and acts, so the settling time ends between the two.
    s.model->setChangedAt(s.stage.wall->now() - 0.5);
    const QPoint codexInWindow = s.row(Agent::codex).mapTo(s.stage.window.get(), QPoint(200, 24));
    s.stage.click(codexInWindow);
    EXPECT_EQ(s.model->connect().checked(), std::set<Agent>{Agent::codex});
    s.stage.advance(0.06);
    s.stage.click(codexInWindow);
    EXPECT_TRUE(s.model->connect().checked().empty());
    // Ticked again by hand: the tick is there at once, without a pop.
    s.stage.click(codexInWindow);
    auto* pop = dynamic_cast<OnboardingCheckPop*>(s.row(Agent::codex).mark());
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->pops());
    // A row that is not there takes none.
    s.stage.click(s.row(Agent::claude).mapTo(s.stage.window.get(), QPoint(200, 24)));
    EXPECT_EQ(s.model->connect().checked(), std::set<Agent>{Agent::codex});
}

TEST(OnboardingConnectPage, RowsSpeakTheirStateAndAFoundRowIsAToggle) {
    ConnectStage s({.still = true});
    s.model->setConnect(ConnectState(Phase::found, {Agent::codex}, std::set<Agent>{}));
    const auto facts = s.row(Agent::codex).accessibleFacts();
    EXPECT_TRUE(facts.toggle);
    EXPECT_EQ(facts.name.toStdString(), "Codex, ~/.codex");
    EXPECT_EQ(facts.value.toStdString(), Strings::Onboarding::Toggle::off());
    EXPECT_EQ(s.row(Agent::claude).accessibleFacts().name.toStdString(),
              "Claude Code, " + Strings::Onboarding::Connect::notOnThisMacSpoken());
    // The keyboard's stop rings the row and moves nothing while drawn still.
    s.model->setFocus(OnboardingFocus{.stop = OnboardingStop::forAgent(Agent::codex)});
    EXPECT_TRUE(s.row(Agent::codex).focused());
    // Only Grok Build carries the tag.
    int tags = 0;
    // Looks for the tag among the rows' children by its accessible name; children that are not
    // accessible items give null in the cast and are passed over.
    for (auto* row : s.page().rows()) {
        for (QObject* child : row->children()) {
            auto* item = dynamic_cast<AccessibleItem*>(child);
            if (item && item->accessibleFacts().name.toStdString() == Strings::Onboarding::Connect::beta()) {
                ++tags;
                EXPECT_EQ(row, &s.row(Agent::grok));
            }
        }
    }
    EXPECT_EQ(tags, 1);
}

// What a screen reader listening from the start holds of a row: what it read when it first met it, kept up by
// what it was told since. It reads a role once, and takes one state from each change of state it is told.
struct ReadersCopy {
    QAccessible::Role role;
    QString name;
    bool checked;
    bool greyed;

    static ReadersCopy read(QAccessibleInterface* row) {
        return {row->role(), row->text(QAccessible::Name), bool(row->state().checked), bool(row->state().disabled)};
    }
    // Replays what was told, starting at the given index. An event says which states changed and
    // not their new values, so name and state are read from the row as it is at the time of this
    // call, not as it was at the event.
    void hear(const testing::AccessibilityListener& listening, std::size_t from, QAccessibleInterface* row) {
        for (std::size_t i = from; i < listening.told().size(); ++i) {
            const auto& told = listening.told()[i];
            if (told.object != row->object()) continue;
            if (told.type == QAccessible::NameChanged) name = row->text(QAccessible::Name);
            // Checked wins when one event reports both states, as the reader takes one. A row that
            // changed both in a single event would leave greyed out of date, and the comparison
            // with a fresh read would fail.
            if (told.changed.checked)
                checked = row->state().checked;
            else if (told.changed.disabled)
                greyed = row->state().disabled;
        }
    }
    friend bool operator==(const ReadersCopy&, const ReadersCopy&) = default;
    friend void PrintTo(const ReadersCopy& c, std::ostream* os) {
        *os << "role " << c.role << ", \"" << c.name.toStdString() << "\"" << (c.checked ? ", checked" : "")
            << (c.greyed ? ", greyed" : "");
    }
};

TEST(OnboardingConnectPage, AScreenReaderThatMetARowWhileLookingHearsItAsTheCheckBoxItTurnsInto) {
    ConnectStage s;
    s.model->setConnect(ConnectState(Phase::scanning));
    s.stage.show();
    s.page();
    const testing::AccessibilityListener listening;
    auto& codex = s.row(Agent::codex);
    codex.repaint();
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(&codex);
    ReadersCopy copy = ReadersCopy::read(row);
    // The role has to be the check box's from the start, because the copy never takes a new one;
    // until the result comes the row is greyed and offers no action.
    EXPECT_EQ(copy.role, QAccessible::CheckBox);
    EXPECT_TRUE(copy.greyed);
    EXPECT_TRUE(row->actionInterface()->actionNames().isEmpty());

    // Found second, it turns 80 ms after the first.
    s.found({Agent::claude, Agent::codex});
    s.stage.advance(0.6);
    codex.repaint();
    copy.hear(listening, 0, row);
    // Compares what was heard with a fresh read, so a change the row made without telling anyone
    // shows up as a difference.
    EXPECT_EQ(copy, ReadersCopy::read(row));
    EXPECT_EQ(copy, (ReadersCopy{QAccessible::CheckBox, "Codex, ~/.codex", true, false}));

    const std::size_t untick = listening.told().size();
    row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    codex.repaint();
    EXPECT_EQ(s.model->connect().checked(), std::set<Agent>{Agent::claude});
    copy.hear(listening, untick, row);
    EXPECT_EQ(copy, (ReadersCopy{QAccessible::CheckBox, "Codex, ~/.codex", false, false}));
}

TEST(OnboardingConnectPage, WithIncreaseContrastTheGreyLinesTurnWhite) {
    for (const bool contrast : {false, true}) {
        ConnectStage s({.desktop = {.increaseContrast = contrast}, .still = true});
        s.model->setConnect(ConnectState(Phase::found, {}));
        s.page();
        const QImage image = s.stage.render();
        // The brightest pixel of the first row's "Not on this computer": blue-grey, or white at 0.8.
        QColor brightest(Qt::black);
        // The first row begins at 177, so this band lies 28 to 44 pt below its top, over the
        // second line of text.
        for (double y = 205; y < 221; y += 0.5)
            for (double x = 52; x < 200; x += 0.5) {
                const QColor c = testing::colorAt(image, x, y);
                if (grey(c) > grey(brightest)) brightest = c;
            }
        // Guards the checks below: had no text been drawn, the black start value would have no
        // blue tint and could pass as white.
        EXPECT_GT(grey(brightest), 100) << contrast;
        if (contrast) {
            EXPECT_LE(std::abs(brightest.blue() - brightest.red()), 1);
        } else {
            EXPECT_GE(brightest.blue() - brightest.red(), 3);
        }
    }
}

TEST(OnboardingConnectPage, TwoFoundAndTickedMatchesItsPicture) {
    ConnectStage s({.still = true});
    auto* view = new OnboardingView(*s.model, s.stage.window.get());
    s.model->setConnect(ConnectState(Phase::found, {Agent::codex, Agent::cursor}));
    s.model->setRowsShownAt(s.stage.wall->now());
    testing::expectMatchesGoldenImage(view->picture(2), "Onboarding/connect-two-found.png");
}

} // namespace
} // namespace brevora
