/*
 * Checks the page that lists the chosen agents and waits for an event from one of them: row sizes,
 * the change from waiting to received, the help under the list, scrolling and the settle rule. A
 * test puts the host and the model into a state first, and the page or the whole view draws its
 * rows from the model. Later changes go through the model too, and the assertions read what the
 * widgets made of them. Time is the stage's own clock, so a fade or a delay moves on only when a
 * test advances it.
 */
#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include <QAccessible>
#include <QFontMetricsF>
#include <QScrollArea>

#include <gtest/gtest.h>

#include "Brevora/Widgets/CodexPromptLine.hpp"
#include "Brevora/Widgets/CodexTrustSteps.hpp"
#include "Brevora/Widgets/FocusRing.hpp"
#include "Brevora/Widgets/OnboardingStyle.hpp"
#include "Brevora/Onboarding/Controls/OnboardingCheckPop.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyGlyph.hpp"
#include "Brevora/Onboarding/Controls/OnboardingMotionEffect.hpp"
#include "Brevora/Onboarding/Controls/OnboardingNothingYet.hpp"
#include "Brevora/Onboarding/Pages/OnboardingPageFrame.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPageTitle.hpp"
#include "Brevora/Onboarding/Controls/OnboardingQuietPill.hpp"
#include "Brevora/Onboarding/Pages/OnboardingTryOnePage.hpp"
#include "Brevora/Onboarding/Pages/OnboardingTryOneRow.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"
#include "ViewModelStage.hpp"

namespace brevora {
namespace {

using namespace onboardingtest;
using Kind = TryOneState::Status::Kind;

// The page is built on the first call of page(), so a test can set the host's answers, the agents
// and the help beforehand and have the page start from them. Later calls return the same page,
// which the stage's window owns as its parent.
struct TryOneStage : ViewModelStage {
    explicit TryOneStage(OnboardingStage::Options options = {}) : ViewModelStage(options, OnboardingStep::tryOne) {}
    OnboardingTryOnePage& page() {
        if (!page_) {
            page_ = new OnboardingTryOnePage(*model, stage.window.get());
            // A child added to a window already on screen stays hidden until it is shown itself,
            // and the stage's click looks for its target with childAt, which passes over hidden
            // widgets.
            page_->show();
        }
        return *page_;
    }
    void trying(std::vector<Agent> agents) { model->setTryOneAgents(std::move(agents)); }
    // Stands for an event coming in from the agent, stamped with the stage's present time so that
    // what follows can be timed by advancing the clock.
    void arrive(Agent agent) {
        model->setArrived(agent);
        model->setReceivedAt(stage.wall->now());
    }

private:
    OnboardingTryOnePage* page_ = nullptr;
};

// The name is read through the accessibility tree, as a screen reader gets it, and not from the
// widget's own text.
QString name(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

TEST(OnboardingTryOnePage, RowsTakeTheHeightOfWhatTheyWaitForAndKeepItWhenTheEventArrives) {
    TryOneStage s({.still = true});
    s.host.block = ClaudeHooksBlock::organizationOnly;
    s.trying({Agent::claude, Agent::codex, Agent::cursor});
    auto& page = s.page();
    ASSERT_EQ(page.rows().size(), 3u);
    const std::vector<int> heights{65, 77, 43};
    // One unit of hairline lies above each row, so the tops fall at 177, then 177 + 65 + 1 = 243,
    // then 243 + 77 + 1 = 321.
    int y = 176 + 1;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(page.rows()[i]->height(), heights[i]) << i;
        EXPECT_EQ(page.rows()[i]->mapTo(s.stage.window.get(), QPoint(0, 0)), QPoint(48, y)) << i;
        y += heights[i] + 1;
    }
    auto& claude = *page.rows()[0];
    // With this block Claude keeps its row and explains itself in the detail; offInUserSettings,
    // tested further down, leaves no row at all.
    EXPECT_EQ(claude.row().status.kind, Kind::hooksOff);
    EXPECT_EQ(claude.detail()->y(), 37);
    EXPECT_EQ(name(claude.detail()).toStdString(), Strings::Agents::ClaudeHooks::organizationOnly());
    auto& codex = *page.rows()[1];
    EXPECT_NE(dynamic_cast<CodexTrustSteps*>(codex.detail()), nullptr);
    EXPECT_EQ(codex.detail()->y(), 34);
    ASSERT_NE(codex.openCodex(), nullptr);
    // The pill ends the first step, on its line, and its focus ring clears the status words above it.
    const QRectF pill = codex.openCodex()->controlGeometry();
    EXPECT_NEAR(pill.right(), 520, 1);
    EXPECT_NEAR(pill.center().y(), 34 + 10, 3);
    // Half the status line's height is its middle; half the text's height, with the font scale
    // divided out, goes from there to the lower edge of the words.
    const double wordsBottom =
        OnboardingTryOneRow::statusHeight / 2 +
        QFontMetricsF(OnboardingStyle::font(13)).height() / OnboardingStyle::fontScale / 2;
    EXPECT_GE(pill.top() - FocusRing::outset, wordsBottom + 1);
    EXPECT_NE(page.rows()[2]->glyph(), nullptr);

    s.arrive(Agent::cursor);
    // The arrived row and its neighbours keep their heights, so nothing in the list moves under
    // the reader's eyes.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(page.rows()[i]->height(), heights[i]) << i;
    EXPECT_NE(page.rows()[2]->tick(), nullptr);
    EXPECT_EQ(name(page.rows()[2]->statusLine()).toStdString(), page.rows()[2]->row().spoken());
}

TEST(OnboardingTryOnePage, CodexWaitingForAPromptShowsItsLineAndPill) {
    TryOneStage s({.still = true});
    // Trust is what separates this row from the Codex row above: once given, the steps make way
    // for the prompt line and the row is 65 tall instead of 77.
    s.host.trusted = true;
    s.trying({Agent::codex});
    auto& row = *s.page().rows()[0];
    EXPECT_EQ(row.row().status.kind, Kind::waitingForCodexPrompt);
    EXPECT_EQ(row.height(), 65);
    EXPECT_NE(dynamic_cast<CodexPromptLine*>(row.detail()), nullptr);
    EXPECT_NE(row.openCodex(), nullptr);
    EXPECT_NE(row.glyph(), nullptr);
    EXPECT_FALSE(s.page().scrolls());
}

TEST(OnboardingTryOnePage, TheArrivedRowsDetailFadesOutAndLeavesTheTreeWhileOthersDim) {
    for (const bool reduceMotion : {false, true}) {
        TryOneStage s({.desktop = {.reduceMotion = reduceMotion}});
        s.trying({Agent::codex, Agent::cursor});
        auto& page = s.page();
        auto& codex = *page.rows()[0];
        auto& cursor = *page.rows()[1];
        // The two must differ: the glyph pulses exactly when motion is not reduced.
        EXPECT_TRUE(cursor.glyph()->pulses() != reduceMotion);
        s.arrive(Agent::codex);
        EXPECT_EQ(codex.row().status.kind, Kind::received);
        // The detail leaves the screen reader's tree at once, in both motion settings, while on
        // screen it may still be fading.
        EXPECT_TRUE(Accessible::isConcealed(codex.detail()));
        EXPECT_TRUE(codex.openCodex()->concealed());
        if (reduceMotion) {
            EXPECT_EQ(codex.detailOpacity(), 0);
        } else {
            // The fade is caught midway at 0.1 s and must be over by 0.1 + 0.11 = 0.21 s.
            s.stage.advance(0.1);
            EXPECT_GT(codex.detailOpacity(), 0);
            EXPECT_LT(codex.detailOpacity(), 1);
            s.stage.advance(0.11);
            EXPECT_EQ(codex.detailOpacity(), 0);
        }
        EXPECT_TRUE(cursor.row().dimmed);
        // Dimming stops the pulse even where motion is allowed.
        EXPECT_FALSE(cursor.glyph()->pulses());
        EXPECT_EQ(cursor.glyph()->opacity(), 0.4);
        s.stage.advance(0.5);
        EXPECT_FALSE(codex.tick()->pops());
    }
}

TEST(OnboardingTryOnePage, ThePageScrollsOnlyWhenRowsAndHelpOverflowTheZone) {
    struct Case {
        const char* name;
        std::vector<Agent> agents;
        bool trusted;
        bool nothingYet;
    };
    const std::vector<Case> cases{
        {"one row", {Agent::cursor}, false, false},
        {"one row and help", {Agent::cursor}, false, true},
        {"codex steps, two rows and help", {Agent::codex, Agent::cursor, Agent::copilot}, false, true},
        {"five rows", {Agent::claude, Agent::codex, Agent::cursor, Agent::copilot, Agent::grok}, false, false},
        {"five rows and help", {Agent::claude, Agent::codex, Agent::cursor, Agent::copilot, Agent::grok}, true,
         true},
    };
    for (const auto& c : cases) {
        TryOneStage s;
        s.host.trusted = c.trusted;
        s.trying(c.agents);
        s.model->setNothingYet(c.nothingYet);
        auto& page = s.page();
        const TryOneState state = s.model->tryOne();
        // The page and the model must agree on the height, since the expected scrolling below is
        // worked out from the model's figure.
        EXPECT_EQ(page.contentHeight(), state.contentHeight()) << c.name;
        // Content up to 260.5 fits; only beyond that does the zone become a scroll area.
        EXPECT_EQ(page.scrolls(), state.contentHeight() > 260.5) << c.name;
        EXPECT_EQ(dynamic_cast<QScrollArea*>(page.frame()->zoneWidget()) != nullptr, page.scrolls()) << c.name;
    }
}

TEST(OnboardingTryOnePage, TheHelpComesTwentyUnderTheListWithAFadeAndADrop) {
    TryOneStage s;
    s.trying({Agent::claude, Agent::cursor});
    auto& page = s.page();
    EXPECT_EQ(page.nothingYet(), nullptr);
    s.model->setNothingYet(true);
    auto* help = page.nothingYet();
    ASSERT_NE(help, nullptr);
    // The list's first hairline, two rows of 43 with a hairline each, then the gap of 20: the help
    // starts at 109.
    EXPECT_EQ(help->y(), 1 + 44 + 44 + 20);
    const auto hints = s.model->tryOne().nothingYetHints();
    // Lines of 18 for the title and each hint, so two hints would make 54.
    EXPECT_EQ(help->height(), 18 * static_cast<int>(hints.size() + 1));
    auto* effect = dynamic_cast<OnboardingMotionEffect*>(help->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    // Before the clock moves the help is fully clear and 6 off its resting place; once the motion
    // ends the effect is taken off the widget.
    EXPECT_EQ(effect->opacity(), 0);
    EXPECT_EQ(effect->offset().y(), 6);
    s.stage.advance(0.45);
    EXPECT_EQ(help->graphicsEffect(), nullptr);
    std::string spoken = Strings::Onboarding::TryOne::nothingYetTitle();
    for (const auto& hint : hints) spoken += "\n" + hint;
    EXPECT_EQ(name(help).toStdString(), spoken);
    // The prompt arrives: the help goes.
    s.model->setArrived(Agent::cursor);
    // The help needs time to go, so its absence is checked only after the clock has moved on.
    s.stage.advance(0.45);
    EXPECT_EQ(page.nothingYet(), nullptr);
}

TEST(OnboardingTryOnePage, WithoutAnAgentThatCanReportThereAreNoRowsAndNoHelp) {
    TryOneStage s({.still = true});
    s.host.block = ClaudeHooksBlock::offInUserSettings;
    s.trying({Agent::claude});
    // Even when the model is told that nothing has come, no help appears, as there is no row to
    // wait for.
    s.model->setNothingYet(true);
    auto& page = s.page();
    EXPECT_TRUE(page.rows().empty());
    EXPECT_EQ(page.nothingYet(), nullptr);
    EXPECT_EQ(page.contentHeight(), 0);
    EXPECT_EQ(name(page.frame()->titleBlock()->titleLine()).toStdString(),
              Strings::Onboarding::TryOne::titleNoAgents());
}

TEST(OnboardingTryOnePage, TheOpenCodexPillActsOnlyOnceThePageHasSettled) {
    TryOneStage s;
    std::vector<std::string> said;
    s.host.say = [&](const std::string& line) { said.push_back(line); };
    s.trying({Agent::codex});
    s.stage.show();
    auto& row = *s.page().rows()[0];
    // The click at 0.5 s after the page change is held back; 0.06 s later, at 0.56 s, the same
    // click reaches the host, and only once.
    s.model->setChangedAt(s.stage.wall->now() - 0.5);
    const QPoint at = row.openCodex()->mapTo(s.stage.window.get(), row.openCodex()->rect().center());
    s.stage.click(at);
    EXPECT_EQ(std::count(said.begin(), said.end(), "host openCodex"), 0);
    s.stage.advance(0.06);
    s.stage.click(at);
    EXPECT_EQ(std::count(said.begin(), said.end(), "host openCodex"), 1);
}

TEST(OnboardingTryOnePage, ThreeAgentsMatchTheirPicture) {
    TryOneStage s({.still = true});
    s.host.block = ClaudeHooksBlock::organizationOnly;
    auto* view = new OnboardingView(*s.model, s.stage.window.get());
    // The agents are set after the view is built, so the picture also depends on the view
    // following the model.
    s.trying({Agent::claude, Agent::codex, Agent::cursor});
    testing::expectMatchesGoldenImage(view->picture(2), "Onboarding/try-one-three-agents.png");
}

} // namespace
} // namespace brevora
