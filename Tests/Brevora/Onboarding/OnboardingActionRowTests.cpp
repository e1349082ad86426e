/*
 * Tests the row of pills and the fine line at the foot of an onboarding page, as real widgets over
 * a real OnboardingModel. A test changes the model, and the row answers by rebuilding, fading or
 * disabling its controls, which the test then reads back as pointers, geometry and opacity. Model
 * and window run on one wall clock that moves only as the stage advances it, so delays and guards
 * are checked at chosen moments. Clicks go through the window at a control's centre, and their
 * effect is read from the model or from a counter, not from the control.
 */
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"
#include "Tests/BrevoraCore/OnboardingFlow/SubstituteHost.hpp"

#include <memory>

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include "Brevora/Onboarding/Pages/OnboardingActionRow.hpp"
#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"
#include "Brevora/Onboarding/Pages/OnboardingHeadsUp.hpp"
#include "Brevora/Onboarding/Controls/OnboardingPiece.hpp"
#include "OnboardingStage.hpp"

namespace brevora {
namespace {

using namespace onboardingtest;
using Phase = ConnectState::Phase;

// An action row over a model on the stage's clock, its last page change long settled.
struct RowStage {
    explicit RowStage(OnboardingStage::Options options = {}, bool offersMenuBarSettings = true)
        : stage(options),
          model(host, false, std::nullopt, offersMenuBarSettings,
                OnboardingModel::Seams{.scheduler = stage.wall,
                                       .announce = [](const std::string&) {},
                                       .reduceMotion = [] { return false; },
                                       .titleFits = [](std::string_view) { return true; },
                                       .libraryStopMessage = "Stop if anything hurts.",
                                       .openMenuBarSettings = [this] { ++menuBarSettingsOpened; }}) {
        // The model reads the stage's clock through its own copy of the pointer. Dating the last
        // page change ten seconds back puts it well past the guard that ignores clicks on a fresh
        // page.
        model.now = [wall = stage.wall] { return wall->now(); };
        model.setChangedAt(stage.wall->now() - 10);
    }
    // The row goes with the window, before the model it observes.
    ~RowStage() { stage.window.reset(); }

    // Changing the page starts the guard anew, so the change is dated back again; without that a
    // click made right after on() would be ignored.
    void on(OnboardingPage page) {
        model.setPage(page);
        model.setChangedAt(stage.wall->now() - 10);
    }
    // Built on first use, so a test can arrange the model first and the row starts out in that
    // state, with no earlier one to fade from.
    OnboardingActionRow& row() {
        if (!row_) row_ = new OnboardingActionRow(model, stage.window.get());
        return *row_;
    }

    // The order of these members matters: the model is built from the stage and the host, so it
    // comes after them. It is therefore also destroyed before the stage, which is why the
    // destructor resets the window by hand.
    OnboardingStage stage;
    testing::SubstituteHost host;
    int menuBarSettingsOpened = 0;
    OnboardingModel model;

private:
    // Owned by the window as its Qt parent, so it is not deleted here.
    OnboardingActionRow* row_ = nullptr;
};

double centreY(OnboardingButton* button) { return button->controlGeometry().center().y(); }

// The bool and count columns say which controls exist in a state; the positions are then checked
// for those that do. The outer pills keep the same margin around the centre at 310: 310 - 22 = 288
// and 598 - 310 = 288.
TEST(OnboardingActionRow, EverySpecCaseSitsOnTheRowAndTheFineBox) {
    struct Case {
        const char* name;
        std::function<void(RowStage&)> arrange;
        bool left;
        int centre;
        bool right;
        bool fine;
    };
    const std::vector<Case> cases{
        {"connect found", [](RowStage& s) { s.model.setConnect(ConnectState(Phase::found, {Agent::claude})); },
         false, 1, false, true},
        {"connect none", [](RowStage& s) { s.model.setConnect(ConnectState(Phase::found, {})); }, true, 1, false,
         false},
        {"connect scanning", [](RowStage& s) { s.model.setConnect(ConnectState(Phase::scanning)); }, false, 0, false,
         false},
        {"try one", [](RowStage& s) { s.on(OnboardingPage::tryOne); }, true, 1, true, true},
        {"you", [](RowStage& s) { s.on(OnboardingPage::you); }, false, 1, false, true},
        {"near your desk", [](RowStage& s) { s.on(OnboardingPage::nearYourDesk); }, true, 1, false, false},
        {"ready", [](RowStage& s) { s.on(OnboardingPage::ready); }, true, 1, false, true},
        {"hidden icon", [](RowStage& s) { s.on(OnboardingPage::hiddenIcon); }, false, 2, false, false},
    };
    for (const auto& c : cases) {
        // A new stage for each case, arranged before row() is first called, so nothing is carried
        // over from the case before.
        RowStage s({.still = true});
        c.arrange(s);
        auto& row = s.row();
        EXPECT_EQ(row.leftPill() != nullptr, c.left) << c.name;
        EXPECT_EQ(row.rightPill() != nullptr, c.right) << c.name;
        EXPECT_EQ(static_cast<int>(row.centrePills().size()), c.centre) << c.name;
        EXPECT_EQ(row.fineLine() != nullptr, c.fine) << c.name;
        if (auto* left = row.leftPill()) {
            EXPECT_EQ(left->controlGeometry().left(), 22) << c.name;
            EXPECT_EQ(centreY(left), 510) << c.name;
        }
        if (auto* right = row.rightPill()) {
            EXPECT_NEAR(right->controlGeometry().right(), 598, 0.5) << c.name;
            EXPECT_EQ(centreY(right), 510) << c.name;
        }
        for (auto* pill : row.centrePills()) {
            EXPECT_EQ(centreY(pill), 510) << c.name;
            EXPECT_EQ(pill->controlGeometry().width(), 240) << c.name;
        }
        if (c.centre == 1) {
            EXPECT_EQ(row.centrePills()[0]->controlGeometry().center().x(), 310) << c.name;
        }
        // Two pills of 240 with a gap of 12: the first runs from 64 to 304, the second from 316 to
        // 556, and the middle of the pair is (64 + 556) / 2 = 310, where a single pill is centred.
        if (c.centre == 2) {
            EXPECT_EQ(row.centrePills()[0]->controlGeometry().left(), 64) << c.name;
            EXPECT_EQ(row.centrePills()[1]->controlGeometry().left(), 316) << c.name;
        }
        // QRect::bottom() is the last row inside the rectangle, top + height - 1, so one is added
        // to get the lower edge.
        if (auto* fine = row.fineLine()) {
            EXPECT_EQ(fine->geometry().bottom() + 1, 476) << c.name;
        }
    }

    // Without menu bar settings the pair is the primary pill alone, centred.
    RowStage alone({.still = true}, false);
    alone.on(OnboardingPage::hiddenIcon);
    // An assertion, not an expectation, as the next line indexes the list.
    ASSERT_EQ(alone.row().centrePills().size(), 1u);
    EXPECT_EQ(alone.row().centrePills()[0]->controlGeometry().center().x(), 310);
}

// The same point is clicked twice, about 0.5 s and 0.56 s after the page change. The first click
// must do nothing and the second must act, which places the end of the guard between the two.
TEST(OnboardingActionRow, AClickWhileThePageSettlesDoesNothingAndActsFromTheGuardOn) {
    struct Case {
        const char* name;
        OnboardingPage page;
        std::function<OnboardingButton*(OnboardingActionRow&)> control;
        std::function<bool(const RowStage&)> acted;
    };
    // Whether a click acted is asked of the model or the counter, because a control may be gone
    // once its click has changed the page.
    const std::vector<Case> cases{
        {"back", OnboardingPage::nearYourDesk, [](OnboardingActionRow& row) { return row.leftPill(); },
         [](const RowStage& s) { return s.model.page() == OnboardingPage::you; }},
        {"primary", OnboardingPage::you, [](OnboardingActionRow& row) { return row.centrePills()[0]; },
         [](const RowStage& s) { return s.model.page() == OnboardingPage::nearYourDesk; }},
        {"see the change", OnboardingPage::connect, [](OnboardingActionRow& row) { return row.seeTheChange(); },
         [](const RowStage& s) { return s.model.showsChange(); }},
        {"open menu bar settings", OnboardingPage::hiddenIcon,
         [](OnboardingActionRow& row) { return row.centrePills()[0]; },
         [](const RowStage& s) { return s.menuBarSettingsOpened == 1; }},
    };
    for (const auto& c : cases) {
        RowStage s;
        s.host.onThisMachine = {Agent::claude};
        s.model.setConnect(ConnectState(Phase::found, {Agent::claude}));
        s.on(c.page);
        auto& row = s.row();
        s.stage.show();
        // Set last, once the window is up, in place of the ten seconds that on() gave.
        s.model.setChangedAt(s.stage.wall->now() - 0.5);
        OnboardingButton* control = c.control(row);
        ASSERT_NE(control, nullptr) << c.name;
        const QPointF at = control->controlGeometry().center();
        s.stage.click(at);
        EXPECT_FALSE(c.acted(s)) << c.name;
        s.stage.advance(0.06);
        s.stage.click(at);
        EXPECT_TRUE(c.acted(s)) << c.name;
    }
}

// The back pill's click leads to a page without a left pill, so the row drops the pill while its
// own click is still being handled. The row stops reporting it at once, but the widget may only be
// destroyed later, or the handler would return into a deleted object.
TEST(OnboardingActionRow, AControlThatGoesWithItsOwnClickIsLetGoOnlyAfterIt) {
    RowStage s({.still = true});
    s.on(OnboardingPage::nearYourDesk);
    auto& row = s.row();
    s.stage.show();
    // A QPointer turns null when its widget is destroyed, so it can be asked after the deletion.
    QPointer<QWidget> back = row.leftPill();
    s.stage.click(row.leftPill()->controlGeometry().center());
    EXPECT_EQ(s.model.page(), OnboardingPage::you);
    EXPECT_EQ(row.leftPill(), nullptr);
    // Sent by hand, since the test body does not return to an event loop that would deliver the
    // deferred delete.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(back.isNull());
}

// An arrived agent hides the pills without removing them: leftPill() is still there, at opacity 0.
// A click on its place must leave the page as it was.
TEST(OnboardingActionRow, HiddenPillsAreInvisibleUnclickableAndOutOfTheTreeWhileTheHeadsUpStays) {
    RowStage s({.still = true});
    s.on(OnboardingPage::tryOne);
    s.model.setArrived(Agent::claude);
    auto& row = s.row();
    s.stage.show();
    ASSERT_TRUE(row.spec().hidden);
    ASSERT_NE(row.leftPill(), nullptr);
    EXPECT_EQ(row.leftPill()->opacity(), 0);
    s.stage.click(row.leftPill()->controlGeometry().center());
    EXPECT_EQ(s.model.page(), OnboardingPage::tryOne);

    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&row);
    ASSERT_EQ(tree->childCount(), 1);
    EXPECT_EQ(tree->child(0)->text(QAccessible::Name).toStdString(),
              Strings::Onboarding::TryOne::headsUpSpoken());
    EXPECT_EQ(dynamic_cast<OnboardingPiece*>(row.fineLine())->opacity(), 1);

    // The key is drawn inline, in white among the grey words.
    const QImage image = s.stage.render();
    // Samples the fine line every half unit and counts those brighter than 230. More than three
    // are asked for, so one stray bright sample is not enough.
    int white = 0;
    const QRect fine = row.fineLine()->geometry();
    for (double y = fine.top(); y < fine.bottom(); y += 0.5)
        for (double x = fine.left(); x < fine.right(); x += 0.5)
            white += grey(testing::colorAt(image, x, y)) > 230 ? 1 : 0;
    EXPECT_GT(white, 3);

    s.model.setArrived(std::nullopt);
    EXPECT_FALSE(row.spec().hidden);
    EXPECT_EQ(row.leftPill()->opacity(), 1);
    // The same accessible element now counts the left pill, the one centre pill, the right pill
    // and the fine line.
    EXPECT_EQ(tree->childCount(), 4);
}

// The second line adds 18 to the height, 34 against 16. With the lower edge held at 476, the top
// moves up from 460 to 442.
TEST(OnboardingActionRow, ATwoLineHeadsUpGrowsUpwardFromItsBottom) {
    OnboardingHeadsUp oneLine("Your screen will blur for a moment. Hold ", "esc", " to snooze.", "spoken");
    EXPECT_EQ(oneLine.lineCount(), 1);
    EXPECT_EQ(oneLine.height(), 16);
    OnboardingHeadsUp twoLines("Your screen will blur for about twenty seconds while a short exercise is shown, and "
                               "you may hold ",
                               "esc", " at any moment you like to snooze it until the next prompt arrives.",
                               "spoken");
    EXPECT_EQ(twoLines.lineCount(), 2);
    EXPECT_EQ(twoLines.height(), 34);
}

// Both pages have one centre pill, but with different identities, so the row makes a new widget
// instead of relabelling the old one. Three ways of showing the swap are tried: with full motion,
// with reduced motion and drawn still.
TEST(OnboardingActionRow, SpecChangesFadeAfterTheDelayAndTheCentreIsKeyedByIdentity) {
    struct Case {
        bool reduceMotion;
        bool still;
    };
    for (const auto& c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        RowStage s({.desktop = {.reduceMotion = c.reduceMotion}, .still = c.still});
        s.on(OnboardingPage::nearYourDesk);
        auto& row = s.row();
        OnboardingButton* old = row.centrePills()[0];
        EXPECT_EQ(old->opacity(), 1);
        s.on(OnboardingPage::ready);
        OnboardingButton* fresh = row.centrePills()[0];
        ASSERT_NE(fresh, old);
        if (c.still) {
            EXPECT_EQ(fresh->opacity(), 1);
            continue;
        }
        // At 0.05 s full motion is still in its delay, the old pill whole and the new one unseen,
        // while reduced motion is already fading in. At 0.35 s both are done and the clock has
        // stopped. The old pill is read only during the delay, before it goes.
        s.stage.advance(0.05);
        if (c.reduceMotion) {
            EXPECT_GT(fresh->opacity(), 0);
        } else {
            EXPECT_EQ(fresh->opacity(), 0);
            EXPECT_EQ(old->opacity(), 1);
        }
        s.stage.advance(0.3);
        EXPECT_EQ(fresh->opacity(), 1);
        EXPECT_FALSE(s.stage.clock->isRunning());

        // Enabling or disabling keeps the pill in place, without a fade.
        s.model.setFinishing(true);
        ASSERT_EQ(row.centrePills().size(), 1u);
        EXPECT_EQ(row.centrePills()[0], fresh);
        EXPECT_FALSE(fresh->isEnabled());
        EXPECT_EQ(fresh->opacity(), 1);
    }
}

// Two different stops, withoutAPrompt and primary, light the same centre pill on this page, while
// notNow moves the focus mark to the right pill.
TEST(OnboardingActionRow, TheFocusedStopShowsOnItsControlAndOnTryOneWithoutAPromptIsThePrimary) {
    RowStage s({.still = true});
    s.on(OnboardingPage::tryOne);
    auto& row = s.row();
    ASSERT_EQ(row.centrePills().size(), 1u);
    EXPECT_FALSE(row.centrePills()[0]->focused());
    s.model.setFocus(OnboardingFocus{OnboardingStop::withoutAPrompt()});
    EXPECT_TRUE(row.centrePills()[0]->focused());
    s.model.setFocus(OnboardingFocus{OnboardingStop::primary()});
    EXPECT_TRUE(row.centrePills()[0]->focused());
    s.model.setFocus(OnboardingFocus{OnboardingStop::notNow()});
    EXPECT_FALSE(row.centrePills()[0]->focused());
    EXPECT_TRUE(row.rightPill()->focused());
}

} // namespace
} // namespace brevora
