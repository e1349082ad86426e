/*
 * Checks the pane that lists the agents and their connections, and the lines about Codex that it
 * shares with the onboarding. Most tests host a pane in a harness window, either on the model's
 * own rows or on rows fixed through the window's ViewContext, act on the model or on a control,
 * let the harness settle, and read the widgets again. Settling matters because several effects
 * reach the pane only after the call that caused them. Time comes from a function given to the
 * pane, and its timeline can be fired by hand, so no test waits for the clock.
 */
#include "WindowHarness.hpp"
#include "BrevoraCore/Localization/Generated/AgentsStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "Brevora/Widgets/CodexLine.hpp"
#include "Brevora/Widgets/CodexPromptLine.hpp"
#include "Brevora/Widgets/CodexTrustSteps.hpp"
#include "Brevora/Window/AgentRowView.hpp"
#include "Brevora/Window/AgentsPane.hpp"
#include "Brevora/Window/Caption.hpp"
#include "Brevora/Window/TagView.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// Builds the row from an input that names just the agent, then overwrites what the pane shows. The
// fields set here thus hold whatever the row's constructor worked out for them.
AgentRow fixtureRow(Agent agent, AgentRow::Style style, std::string status, std::optional<AgentRow::Button> button,
                    std::optional<std::string> caption = std::nullopt,
                    std::optional<AgentLedger::CodexWait> wait = std::nullopt) {
    AgentRow::Input input;
    input.agent = agent;
    AgentRow row(input);
    row.style = style;
    row.statusLine = std::move(status);
    row.button = button;
    row.caption = std::move(caption);
    row.codexWait = wait;
    return row;
}

// Every style, a caption, a row without button and a Codex wait of the given kind.
std::vector<AgentRow> fixture(std::optional<AgentLedger::CodexWait> wait) {
    // The tests count on this mix: Claude's is the one row of style path, Copilot's the one
    // without a button, and Codex's the one with a caption and, if given, a wait.
    return {
        fixtureRow(Agent::claude, AgentRow::Style::path, "~/.claude/settings.json", AgentRow::Button::disconnect),
        fixtureRow(Agent::codex, AgentRow::Style::warning, "Needs your OK in Codex", AgentRow::Button::reconnect,
                   "Codex asks before it runs hooks.", wait),
        fixtureRow(Agent::cursor, AgentRow::Style::plain, "Last prompt 5 min ago", AgentRow::Button::connect),
        fixtureRow(Agent::copilot, AgentRow::Style::unavailable, "Not on this computer", std::nullopt),
        fixtureRow(Agent::grok, AgentRow::Style::plain, "Ready to connect", AgentRow::Button::connect),
    };
}

// Fixed rows travel in the window's ViewContext, so they are set before the pane is made. The
// present context is copied first, so that its other settings stay. Without rows the pane shows
// what the model says. The clock function refers to the harness, which must therefore outlive the
// pane.
AgentsPane* pane(WindowHarness& w, std::optional<std::vector<AgentRow>> rows = std::nullopt) {
    if (rows) {
        auto context = ViewContext::of(w.window.get());
        context.agentRowsFixture = std::move(rows);
        ViewContext::set(w.window.get(), context);
    }
    return w.host(new AgentsPane(w.model, [&w] { return w.models.scheduler->now(); }), QSize(560, 900));
}

// Gives null when no row is for the agent; the tests use the result without a check, so they ask
// just for agents that the pane lists.
AgentRowView* rowOf(AgentsPane& view, Agent agent) {
    for (auto* row : view.rows()) {
        if (row->agent() == agent) return row;
    }
    return nullptr;
}

} // namespace

TEST(AgentsPane, FixtureRowsAreShownAndTheAgentsAreStillReadOnShow) {
    WindowHarness w;
    std::vector<std::string> fields;
    // Watching starts before the pane is made, or the reading that its first showing sets off
    // would be missed.
    const auto observation = w.model->observe([&](AppModel::Field field) { fields.emplace_back(rawValue(field)); });
    auto* view = pane(w, fixture(AgentLedger::CodexWait::trust));
    // Fixed rows replace what is drawn, not the work: the pane still has the model look at the
    // agents' hook files.
    EXPECT_NE(std::find(fields.begin(), fields.end(), "hookFiles"), fields.end());
    ASSERT_EQ(view->rows().size(), 5u);
    EXPECT_EQ(rowOf(*view, Agent::cursor)->status()->text(), QStringLiteral("Last prompt 5 min ago"));
    // Only the path can be selected.
    for (auto* row : view->rows()) {
        const bool selectable = row->status()->textInteractionFlags() & Qt::TextSelectableByMouse;
        EXPECT_EQ(selectable, row->agent() == Agent::claude) << displayName(row->agent());
    }
    EXPECT_EQ(rowOf(*view, Agent::copilot)->button(), nullptr);
    EXPECT_EQ(rowOf(*view, Agent::cursor)->caption(), nullptr);
    EXPECT_EQ(rowOf(*view, Agent::codex)->caption()->text(), QStringLiteral("Codex asks before it runs hooks."));
    // The beta tag stands only on Grok's row.
    const auto tags = widgetsOf<TagView>(*view);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_TRUE(rowOf(*view, Agent::grok)->isAncestorOf(tags.front()));
}

TEST(AgentsPane, UnderCodexTheTrustStepsThePromptLineOrNothing) {
    {
        WindowHarness w;
        auto* view = pane(w, fixture(AgentLedger::CodexWait::trust));
        ASSERT_NE(view->codexWait(), nullptr);
        const auto steps = widgetsOf<CodexTrustSteps>(*view->codexWait());
        ASSERT_EQ(steps.size(), 1u);
        ASSERT_EQ(steps.front()->lines().size(), 2u);
        // Only step 1 carries the button, which opens Codex.
        ASSERT_NE(steps.front()->openButton(), nullptr);
        EXPECT_EQ(steps.front()->findChildren<QPushButton*>().size(), 1);
        // The indent may sit in the widget's margins or in its layout's, so the two are added up.
        EXPECT_EQ(view->codexWait()->contentsMargins().left() + view->codexWait()->layout()->contentsMargins().left(),
                  16);
        // The harness notes the launch in its transcript, which is where the click shows its
        // effect.
        static_cast<QPushButton*>(steps.front()->openButton())->click();
        EXPECT_NE(std::find(w.models.transcript.begin(), w.models.transcript.end(), "terminal open-codex.sh"),
                  w.models.transcript.end());
    }
    {
        WindowHarness w;
        auto* view = pane(w, fixture(AgentLedger::CodexWait::prompt));
        ASSERT_NE(view->codexWait(), nullptr);
        EXPECT_EQ(widgetsOf<CodexPromptLine>(*view->codexWait()).size(), 1u);
        EXPECT_TRUE(widgetsOf<CodexTrustSteps>(*view->codexWait()).empty());
    }
    {
        WindowHarness w;
        EXPECT_EQ(pane(w, fixture(std::nullopt))->codexWait(), nullptr);
    }
}

TEST(AgentsPane, ARemovableMediaCopyShowsItsErrorsOnTheirRowAndOffersNoErase) {
    // The harness is told that the program runs from a disk image. Connecting is then refused with
    // a reason, and there is nothing to erase from here.
    WindowHarness w(Appearance::light, {}, [](AppModelHarness& h) { h.installLocation = InstallLocation::diskImage; });
    auto* view = pane(w);
    EXPECT_FALSE(view->eraseButton()->isEnabled());
    const std::string error = Strings::Window::Agents::moveToApplicationsFirst();
    w.model->agents().connect(Agent::cursor, false, std::nullopt);
    WindowHarness::settle();
    ASSERT_NE(rowOf(*view, Agent::cursor)->caption(), nullptr);
    // A row typesets its caption, so the expected text goes through the same typesetting; the
    // detail under the prompt switch is compared with the plain text further down.
    EXPECT_EQ(rowOf(*view, Agent::cursor)->caption()->text().toStdString(), ScreenTypography::set(error));
    for (auto* row : view->rows()) {
        // The reason belongs to the agent that was asked for, so a caption on another row may
        // exist but must say something else.
        if (row->agent() != Agent::cursor && row->caption()) {
            EXPECT_NE(row->caption()->text().toStdString(), ScreenTypography::set(error));
        }
    }

    // The prompt switch is refused: it returns to the stored value and says why.
    const bool stored = w.model->usePrompts();
    EXPECT_EQ(view->promptsSwitch()->isChecked(), stored);
    // The click flips the switch by itself before the model refuses, so the pane has to set it
    // back. Comparing with the value read beforehand works whichever way it was stored.
    view->promptsSwitch()->click();
    WindowHarness::settle();
    EXPECT_EQ(view->promptsSwitch()->isChecked(), stored);
    EXPECT_EQ(view->promptsDetail()->text().toStdString(), error);
}

// A reason on a row goes with its cause: the pane looks at the agents' files each time it is shown.
TEST(AgentsPane, AReasonGoesOnceTheFileIsMendedAndThePaneIsShownAgain) {
    // The path is worked out from the harness's own home folder, so that the test touches no real
    // settings.
    const auto codexFile = [](const AppModelHarness& h) {
        return HookInstaller(h.home.path(), "").configURL(Agent::codex);
    };
    WindowHarness w(Appearance::light, {}, [&](AppModelHarness& h) {
        std::filesystem::create_directories(codexFile(h).parent_path());
        // A named pipe exists under the right name but is no regular file, which gives the pane a
        // definite reason to show. The folder has to be there first, as mkfifo makes none.
        ASSERT_EQ(::mkfifo(codexFile(h).c_str(), 0600), 0);
    });
    auto* view = pane(w);
    ASSERT_NE(rowOf(*view, Agent::codex)->button(), nullptr);
    rowOf(*view, Agent::codex)->button()->click();
    WindowHarness::settle();
    ASSERT_NE(rowOf(*view, Agent::codex)->caption(), nullptr);
    EXPECT_EQ(rowOf(*view, Agent::codex)->caption()->text().toStdString(),
              ScreenTypography::set("Couldn't read ~/.codex/hooks.json: it is a pipe, not a file"));

    // The pipe is removed before the file is written: a plain open of a pipe for writing would
    // wait for a reader.
    std::filesystem::remove(codexFile(w.models));
    // The new file is well formed but holds just a command of the user's own, so the row goes back
    // to naming the file, with no caption.
    put(codexFile(w.models), R"({"hooks":{"Stop":[{"hooks":[{"type":"command","command":"notify-send done"}]}]}})");
    // Being shown again is what makes the pane look at the file; mending it on disk is not enough
    // for this test.
    view->hide();
    view->show();
    WindowHarness::settle();
    EXPECT_EQ(rowOf(*view, Agent::codex)->caption(), nullptr);
    EXPECT_EQ(rowOf(*view, Agent::codex)->status()->text().toStdString(), "~/.codex/hooks.json");
}

TEST(AgentsPane, ThePrivacyFooterNamesUpdateChecksOnlyInABuildThatHasThem) {
    WindowHarness w;
    auto* view = pane(w);
    // Reads the label anew at each call, so the same function serves before and after the change.
    const auto footer = [view] { return view->whatLeaves()->text().toStdString(); };
    EXPECT_EQ(footer(), ScreenTypography::set(Strings::Window::Agents::whatLeavesWithoutUpdates()));
    w.model->noteUpdates(true, false);
    WindowHarness::settle();
    EXPECT_EQ(footer(), ScreenTypography::set(Strings::Window::Agents::whatLeaves()));
}

TEST(AgentsPane, TheEraseConfirmationDefaultsToCancelAndEraseCompletesAfterItCloses) {
    WindowHarness w;
    auto* view = pane(w);
    int erased = 0;
    // Adds one for each change of engineEpoch, the sign that an erase went through, and nothing
    // for other fields.
    const auto observation =
        w.model->observe([&](AppModel::Field field) { erased += field == AppModel::Field::engineEpoch; });
    view->eraseButton()->click();
    ASSERT_TRUE(view->confirmingErase());
    QMessageBox* box = view->eraseConfirmation();
    EXPECT_EQ(box->text().toStdString(), Strings::Window::Agents::eraseTitle());
    // Return presses the default button. Nothing being erased afterwards shows that this button is
    // Cancel.
    QTest::keyClick(box, Qt::Key_Return);
    WindowHarness::settle();
    EXPECT_FALSE(view->confirmingErase());
    EXPECT_EQ(erased, 0);

    view->eraseButton()->click();
    // The first box has been answered, so the second one is fetched anew rather than reached
    // through the old pointer.
    box = view->eraseConfirmation();
    QAbstractButton* erase = nullptr;
    for (auto* button : box->buttons()) {
        // Found by its role, so the test does not depend on the button's wording.
        if (box->buttonRole(button) == QMessageBox::DestructiveRole) erase = button;
    }
    ASSERT_NE(erase, nullptr);
    erase->click();
    EXPECT_FALSE(view->confirmingErase());
    // The press closes the question at once, but the erase itself waits for the event loop: the
    // count is still 0 here and 1 after settling.
    EXPECT_EQ(erased, 0);
    WindowHarness::settle();
    EXPECT_EQ(erased, 1);
}

TEST(AgentsPane, TheRowsAreRedrawnEveryThirtySeconds) {
    WindowHarness w;
    auto* view = pane(w);
    EXPECT_EQ(view->timeline().timer().interval(), 30'000);
    EXPECT_TRUE(view->timeline().timer().isActive());
    // Shown again in place: the same rows, so that nothing in them loses the focus.
    const AgentRowView* before = view->rows().front();
    // Runs the tick at once instead of waiting half a minute for the timer.
    view->timeline().fire();
    WindowHarness::settle();
    EXPECT_EQ(view->rows().front(), before);
    EXPECT_EQ(view->rows().size(), 5u);
}

// The focus stays on the agent's button through the pane's own refreshes, a hook event and the button's own
// press; what the press did is said, each button names its agent, and Tab runs as the rows are drawn.
TEST(AgentsPane, TheFocusStaysOnTheAgentsButtonAndAPressSaysTheNewStatus) {
    // A file in Cursor's folder makes the agent count as present, so that its row offers a button
    // to connect.
    WindowHarness w(Appearance::light, {}, [](AppModelHarness& h) { put(h.home.path() / ".cursor" / "mcp.json", "{}"); });
    auto* view = pane(w);
    w.window->activateWindow();
    // A widget has the focus only while its window is active, so the focus checks below depend on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    // The pointer is kept for the whole test. Later checks compare the row's button with it, since
    // a button made anew would have lost the focus.
    QPushButton* button = rowOf(*view, Agent::cursor)->button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName().toStdString(),
              Strings::Window::Agents::buttonSpoken(Strings::Agents::Button::connect(), std::string(displayName(Agent::cursor))));
    button->setFocus(Qt::TabFocusReason);

    button->click();
    WindowHarness::settle();
    ASSERT_TRUE(w.model->agents().ledger().connected.contains(Agent::cursor));
    // Connecting changes the button's spoken name from connect to disconnect, yet it must remain
    // the same widget.
    EXPECT_EQ(rowOf(*view, Agent::cursor)->button(), button);
    EXPECT_TRUE(button->hasFocus());
    EXPECT_EQ(button->accessibleName().toStdString(),
              Strings::Window::Agents::buttonSpoken(Strings::Agents::Button::disconnect(), std::string(displayName(Agent::cursor))));
    const std::string status = rowOf(*view, Agent::cursor)->status()->text().toStdString();
    ASSERT_FALSE(w.models.announcer->announced.empty());
    EXPECT_EQ(w.models.announcer->announced.back(), Strings::Window::Agents::rowSpoken(std::string(displayName(Agent::cursor)), status));
    // The description only has to begin with the status, which leaves room for more text after it.
    EXPECT_TRUE(button->accessibleDescription().startsWith(QString::fromStdString(status)));

    // Three things that can redraw the rows, one after another: a hook event, a tick of the
    // timeline and a direct refresh. The focus has to outlast them together.
    w.model->handle(HookEvent(Agent::cursor, "a", HookEvent::Kind::stopped));
    view->timeline().fire();
    view->refresh();
    WindowHarness::settle();
    EXPECT_TRUE(button->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), button);

    // Tab from the first agent's button passes every shown button in row order, then the privacy controls.
    std::vector<QWidget*> expected;
    // Rows without a button are passed over, so the list holds whatever buttons this computer's
    // rows really show.
    for (auto* row : view->rows()) {
        if (row->button()) expected.push_back(row->button());
    }
    expected.insert(expected.end(), {view->promptsSwitch(), view->usageSwitch(), view->eraseButton()});
    std::vector<QWidget*> walked{expected.front()};
    // The walk ends when enough widgets are found or when the chain, which is a ring, comes back
    // to its start, so a missing control fails the comparison instead of looping for ever.
    for (QWidget* at = expected.front()->nextInFocusChain(); walked.size() < expected.size() && at != expected.front();
         at = at->nextInFocusChain()) {
        // Qt's focus chain also holds hidden, disabled and untabbable widgets, which the Tab key
        // would skip.
        if (at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus)) walked.push_back(at);
    }
    EXPECT_EQ(walked, expected);

    // Disconnected, the row shows only its file, and is said to be disconnected.
    button->setFocus(Qt::TabFocusReason);
    button->click();
    WindowHarness::settle();
    ASSERT_FALSE(w.model->agents().ledger().connected.contains(Agent::cursor));
    EXPECT_EQ(w.models.announcer->announced.back(),
              Strings::Window::Agents::disconnectedSpoken(std::string(displayName(Agent::cursor)),
                                                          rowOf(*view, Agent::cursor)->status()->text().toStdString()));
}

TEST(AgentsPane, AMinuteOpenMovesTheLastPromptLineOnWithoutAModelChange) {
    WindowHarness w(Appearance::light, {}, [](AppModelHarness& h) {
        // A file of its own makes Cursor present.
        put(h.home.path() / ".cursor" / "mcp.json", "{}");
        AgentLedger ledger;
        ledger.connected = {Agent::cursor};
        // The last prompt lies ten seconds before nine o'clock, the time at which the pane is
        // first drawn.
        ledger.lastPromptAt = {{Agent::cursor, h.at(9) - 10}};
        AgentLedger::Store(*h.defaults).save(ledger);
    });
    w.model->agents().connect(Agent::cursor, false, std::nullopt);
    // The pane reads this variable by reference, so the test moves time on by changing it. It must
    // outlive the pane's use of it.
    Date now = w.at(9);
    auto* view = w.host(new AgentsPane(w.model, [&now] { return now; }), QSize(560, 900));
    const auto line = [&] { return rowOf(*view, Agent::cursor)->status()->text().toStdString(); };
    EXPECT_EQ(line(), AgentRow::lastPromptLine(w.at(9) - 10, w.at(9)));
    std::vector<std::string> fields;
    // Watching starts after the pane is up, so that what its first showing sets off is not
    // counted.
    const auto observation = w.model->observe([&](AppModel::Field field) { fields.emplace_back(rawValue(field)); });
    // Two ticks of thirty seconds make a minute: the prompt's age goes from 10 to 70 seconds, far
    // enough for the line to read differently.
    for (int tick = 1; tick <= 2; ++tick) {
        now = now + Timeline::interval;
        view->timeline().fire();
    }
    // No field of the model changed, so the new wording came from the timeline alone.
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(line(), AgentRow::lastPromptLine(w.at(9) - 10, w.at(9) + 60));
    EXPECT_NE(line(), AgentRow::lastPromptLine(w.at(9) - 10, w.at(9)));
}

TEST(CodexLines, StepsKeepBeforeAsWrittenAndTypesetTheRest) {
    // A single step numbered 2, with straight quotes on both sides of the command, shows at once
    // that the missing step 1 brings no button and which side gets typographic quotes.
    const std::vector<OnboardingCopy::TryOne::CodexStep> steps{
        {.number = 2, .before = "Type \"this\"", .command = "/hooks", .after = "then \"trust\""},
    };
    int made = 0;
    CodexTrustSteps noFirst(CodexLineLook::pane, [&]() -> QWidget* {
        ++made;
        return new QPushButton;
    }, steps);
    // Without a step 1 there is no button.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(noFirst.openButton(), nullptr);
    EXPECT_EQ(noFirst.lines().front()->plainText(),
              QString::fromUtf8("2. Type \"this\" /hooks then \u201Ctrust\u201D"));
    // Read as one element in the pane; hidden in the onboarding.
    EXPECT_EQ(noFirst.lines().front()->accessibleFacts().role, QAccessible::StaticText);
    CodexTrustSteps onboarding(CodexLineLook::onboarding, nullptr, steps);
    EXPECT_EQ(onboarding.lines().front()->accessibleFacts().role, QAccessible::NoRole);
    EXPECT_EQ(onboarding.lines().front()->parentWidget()->height(), 20);
}

TEST(CodexLines, TheOnboardingLookFollowsIncreasedContrastAndANarrowLineIsCutAtItsEnd) {
    const std::vector<OnboardingCopy::TryOne::CodexStep> steps{
        {.number = 1, .before = "Run", .command = "codex", .after = "in a terminal"},
    };
    // The brightest pixel of the line drawn over black: the command's grey, or white at 0.9.
    const auto brightest = [&](const DesktopSettings& desktop) {
        // A new view for each setting, so that nothing of the look before it remains.
        CodexTrustSteps view(CodexLineLook::onboarding, nullptr, steps);
        ViewContext::set(&view, {.appearance = Appearance::dark, .desktop = desktop});
        CodexLine* line = view.lines().front();
        // At its full natural width nothing of the line is cut, so the command is sure to be in
        // the picture.
        line->resize(line->sizeHint().width(), 20);
        const QImage image = renderWidget(*line, 1, Qt::black);
        // Black has lightness 0, so the background adds nothing and the maximum comes from the
        // text.
        int best = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) best = std::max(best, image.pixelColor(x, y).lightness());
        }
        return best;
    };
    const int standard = brightest({});
    const int increased = brightest({.increaseContrast = true});
    EXPECT_NEAR(standard, 163, 12);
    // White at 0.9 over black comes to about 230, well above the 163 or so of the grey plus 40.
    EXPECT_GT(increased, standard + 40);

    // The pane look keeps one line at its natural height and cuts the end.
    CodexTrustSteps pane(CodexLineLook::pane, nullptr, steps);
    CodexLine* line = pane.lines().front();
    const int natural = line->sizeHint().height();
    // A minimum width of 0 lets a layout make the line narrower than its text.
    EXPECT_EQ(line->minimumSizeHint().width(), 0);
    line->resize(40, natural);
    const QImage narrow = renderWidget(*line, 1, Qt::white);
    EXPECT_EQ(narrow.height(), natural);
}
