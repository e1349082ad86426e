/*
 * Drives the exercises pane through its own chips, segments and sheet, and checks both ends: what
 * a click wrote into the model and what the pane shows afterwards. Each test builds its own
 * WindowHarness and hosts a new pane over that harness's model, so no state passes from one test
 * to the next through them. Calls to settle() stand before checks that depend on layout or on the
 * sheet coming and going. Accessible roles, names and announcements are checked beside the visible
 * state.
 */
#include "WindowHarness.hpp"
#include "Brevora/Model/PaneSettings.hpp"
#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/Localization/Generated/WindowStrings.hpp"
#include "BrevoraCore/Session/ScreenTypography.hpp"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>

#include "Brevora/Window/Caption.hpp"
#include "Brevora/Window/CarefulFooter.hpp"
#include "Brevora/Window/Chip.hpp"
#include "Brevora/Window/ExercisesPane.hpp"
#include "Brevora/Window/HiddenMovesRow.hpp"
#include "Brevora/Window/HiddenMovesSheet.hpp"
#include "Brevora/Window/Segments.hpp"
#include "Brevora/Widgets/MainWindowStyle.hpp"

using namespace brevora;
using namespace brevora::testing;

namespace {

// The pane gets the harness's own model, so clicks on the pane and reads through w.model meet in
// the same object.
ExercisesPane* pane(WindowHarness& w) { return w.host(new ExercisesPane(w.model), QSize(520, 900)); }

} // namespace

TEST(ExercisesPane, AThirdFocusAreaKeepsBothAndShowsTheHintForFourSeconds) {
    WindowHarness w;
    auto* view = pane(w);
    // The footer takes three forms in this test: the balanced-mix caption with no area chosen, no
    // footer at all with two chosen, and the two-at-most hint once a third is refused. A null
    // pointer means there is no footer, hence the assertion before each read of its text.
    ASSERT_NE(view->focusFooter(), nullptr);
    EXPECT_EQ(view->focusFooter()->text().toStdString(), ScreenTypography::set(Strings::Window::Caption::balancedMix()));
    view->focusChip(FocusArea::neck)->click();
    view->focusChip(FocusArea::legs)->click();
    EXPECT_EQ(view->focusFooter(), nullptr);
    EXPECT_TRUE(view->focusChip(FocusArea::neck)->isOn());

    view->focusChip(FocusArea::hips)->click();
    EXPECT_EQ(w.model->settings().focus(), (std::set<FocusArea>{FocusArea::neck, FocusArea::legs}));
    EXPECT_FALSE(view->focusChip(FocusArea::hips)->isOn());
    ASSERT_NE(view->focusFooter(), nullptr);
    EXPECT_EQ(view->focusFooter()->text().toStdString(), ScreenTypography::set(Strings::Onboarding::You::twoAtMost()));
    // The two instants lie a tenth of a second either side of four seconds after w.at(9), which
    // brackets the end of the hint without depending on what happens at exactly 4.0.
    w.models.moveTo(w.at(9) + 3.9);
    EXPECT_NE(view->focusFooter(), nullptr);
    w.models.moveTo(w.at(9) + 4.1);
    EXPECT_EQ(view->focusFooter(), nullptr);
}

TEST(ExercisesPane, ControlsWriteThroughTheModel) {
    WindowHarness w;
    auto* view = pane(w);
    // Segments count from zero in the order of the values: for fitness, 0 is rarely, 1 is
    // sometimes and 2 is regularly, so the third segment writes regularly here and setting rarely
    // below selects 0.
    view->fitness()->segment(2)->click();
    EXPECT_EQ(w.model->panes().fitness(), Fitness::regularly);
    view->dumbbells()->segment(2)->click();
    EXPECT_EQ(w.model->panes().dumbbells(), Kit::Dumbbells::pair);
    // Changes from elsewhere show.
    w.model->panes().setFitness(Fitness::rarely);
    EXPECT_EQ(view->fitness()->selected(), 0);
    // The dumbbells picker keeps its natural width however wide the pane is.
    const int natural = view->dumbbells()->sizeHint().width();
    // The pane was hosted 520 wide. At 900 a picker that stretched with its pane would come out
    // wider than its size hint.
    w.window->resize(900, 900);
    WindowHarness::settle();
    EXPECT_EQ(view->dumbbells()->width(), natural);
}

TEST(ExercisesPane, TheCarefulFooterExplainsTheJointTouchedLastByWidth) {
    WindowHarness w(Appearance::light, {}, withLibrary);
    auto* view = pane(w);
    EXPECT_EQ(view->carefulFooter(), nullptr);
    // A joint whose three wordings differ in length.
    const QFontMetrics metrics(MainWindowStyle::callout());
    // Measures a wording after ScreenTypography has set it and in the callout font. The widths are
    // compared with the footer's own choices further down, so both have to measure the same text
    // in the same font.
    const auto advance = [&](const std::vector<std::string>& captions, std::size_t i) {
        return metrics.horizontalAdvance(QString::fromStdString(ScreenTypography::set(captions[i])));
    };
    std::optional<Joint> joint;
    std::vector<std::string> captions;
    for (const Joint each : {Joint::knees, Joint::wrists, Joint::shoulders, Joint::lowerBack, Joint::neck}) {
        const auto summary = w.model->panes().carefulSummary(each);
        if (!summary) continue;
        captions = summary->captions();
        // Only a joint with exactly three wordings, each strictly narrower than the one before,
        // will do: with two of equal width no footer width could tell them apart.
        if (captions.size() == 3 && advance(captions, 0) > advance(captions, 1) &&
            advance(captions, 1) > advance(captions, 2)) {
            joint = each;
            // Stopping at the first match also leaves `captions` holding that joint's wordings,
            // which the width checks below rely on.
            break;
        }
    }
    // Ends the test when no joint qualified, before the optional is dereferenced.
    ASSERT_TRUE(joint);
    view->carefulChip(*joint)->click();
    EXPECT_EQ(w.model->exercisesPane().lastCareful, *joint);
    EXPECT_TRUE(w.model->settings().carefulWith.contains(*joint));
    CarefulFooter* footer = view->carefulFooter();
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(view->carefulChip(*joint)->toolTip().toStdString(), w.model->panes().carefulSummary(*joint)->detail());

    // The footer picks the first wording that fits. If the three were 300, 200 and 100 wide, a
    // width of 301 would give index 0, 299 would give 1 and 199 would give 2.
    EXPECT_EQ(footer->chosen(advance(captions, 0) + 1), 0);
    EXPECT_EQ(footer->chosen(advance(captions, 0) - 1), 1);
    EXPECT_EQ(footer->chosen(advance(captions, 1) - 1), 2);
    // The last wording wraps rather than being cut.
    const int narrow = advance(captions, 2) / 2;
    EXPECT_EQ(footer->chosen(narrow), 2);
    // At half the width of the shortest wording there is nothing shorter to fall back on, so the
    // height grows past one line; with room for the longest it is exactly one line.
    EXPECT_GT(footer->heightForWidth(narrow), metrics.height());
    EXPECT_EQ(footer->heightForWidth(advance(captions, 0) + 1), metrics.height());

    // Switching the joint off hides the footer; another joint brings its own.
    view->carefulChip(*joint)->click();
    EXPECT_EQ(view->carefulFooter(), nullptr);
    // Picks a joint certain to differ from the one just tested: wrists, or knees when wrists was
    // that one.
    const Joint other = *joint == Joint::wrists ? Joint::knees : Joint::wrists;
    view->carefulChip(other)->click();
    ASSERT_NE(view->carefulFooter(), nullptr);
    EXPECT_EQ(w.model->exercisesPane().lastCareful, other);
}
TEST(ExercisesPane, TheHiddenExercisesSheet) {
    WindowHarness w;
    auto* view = pane(w);
    // isVisibleTo(view) asks whether the row would show if the view did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(view->hiddenMovesRow()->isVisibleTo(view));
    w.model->updateSettings([](UserSettings& settings) {
        settings.hiddenMoves = {MoveID("wall-sit"), MoveID("desk-push-up")};
    });
    ASSERT_TRUE(view->hiddenMovesRow()->isVisibleTo(view));
    EXPECT_EQ(view->hiddenMovesRow()->count(), 2);
    EXPECT_EQ(view->hiddenMovesRow()->accessibleName().toStdString(),
              Strings::Window::Exercises::hiddenExercisesSpoken(2));

    // Opens the sheet anew and returns the current one; a pointer from an earlier opening must not
    // be kept, since sheet() is null after each dismissal. The checks inside are EXPECT because a
    // fatal ASSERT can only be used in a function returning void.
    const auto open = [&] {
        view->hiddenMovesRow()->click();
        WindowHarness::settle();
        EXPECT_NE(view->sheet(), nullptr);
        EXPECT_TRUE(view->sheet() && view->sheet()->isVisible());
        return view->sheet();
    };
    HiddenMovesSheet* sheet = open();
    EXPECT_EQ(sheet->size(), QSize(420, 360));
    EXPECT_EQ(sheet->unhideButtons().size(), 2);
    QTest::keyClick(sheet, Qt::Key_Escape);
    WindowHarness::settle();
    EXPECT_EQ(view->sheet(), nullptr);

    sheet = open();
    QTest::keyClick(sheet, Qt::Key_Return);
    WindowHarness::settle();
    EXPECT_EQ(view->sheet(), nullptr);

    sheet = open();
    // Unhiding one of two moves leaves the sheet open with a single button and the row counting 1.
    // Unhiding the last one closes the sheet by itself and hides the row again.
    sheet->unhideButtons().front()->click();
    WindowHarness::settle();
    ASSERT_NE(view->sheet(), nullptr);
    EXPECT_EQ(view->sheet()->unhideButtons().size(), 1);
    EXPECT_EQ(view->hiddenMovesRow()->count(), 1);
    view->sheet()->unhideButtons().front()->click();
    WindowHarness::settle();
    EXPECT_EQ(view->sheet(), nullptr);
    EXPECT_TRUE(w.model->settings().hiddenMoves.empty());
    EXPECT_FALSE(view->hiddenMovesRow()->isVisibleTo(view));
}

// Segments read as radio buttons in a named group; Tab reaches the chosen one only, and the arrows choose.
TEST(ExercisesPane, SegmentsAreRadioButtonsAndTabLandsOnTheChosenOne) {
    WindowHarness w;
    auto* view = pane(w);
    // Puts the choice on the middle segment, which is why the loop below expects i == 1 to be
    // checked and reachable by Tab.
    w.model->panes().setFitness(Fitness::sometimes);
    Segments* fitness = view->fitness();
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(fitness);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name).toStdString(), Strings::Window::Exercises::howActive());
    ASSERT_EQ(group->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* segment = group->child(i);
        EXPECT_EQ(segment->role(), QAccessible::RadioButton);
        EXPECT_EQ(segment->text(QAccessible::Name), fitness->segment(i)->text());
        EXPECT_EQ(bool(segment->state().checked), i == 1);
        EXPECT_EQ(bool(fitness->segment(i)->focusPolicy() & Qt::TabFocus), i == 1);
    }

    // A widget has keyboard focus only while its window is active, so activation comes before
    // setFocus() and the hasFocus() check.
    w.window->activateWindow();
    fitness->segment(1)->setFocus(Qt::TabFocusReason);
    // One key press has to move four things together from segment 1 to 2: the model's value, the
    // focus, the checked state and the Tab stop.
    QTest::keyClick(fitness->segment(1), Qt::Key_Right);
    EXPECT_EQ(w.model->panes().fitness(), Fitness::regularly);
    EXPECT_TRUE(fitness->segment(2)->hasFocus());
    EXPECT_TRUE(group->child(2)->state().checked);
    EXPECT_TRUE(fitness->segment(2)->focusPolicy() & Qt::TabFocus);
    EXPECT_FALSE(fitness->segment(1)->focusPolicy() & Qt::TabFocus);
}

// The careful-with chips are a group of their own, each hinting what flagging its joint does, and the footer's
// sentence is said when a flag brings it.
TEST(ExercisesPane, CarefulWithIsANamedGroupWithHintsAndItsSummaryIsSpoken) {
    WindowHarness w(Appearance::light, {}, withLibrary);
    auto* view = pane(w);
    Chip* neck = view->carefulChip(Joint::neck);
    // The group is reached as the accessible parent of a chip, so the test does not depend on
    // which widget provides it.
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(neck)->parent();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name).toStdString(), Strings::Window::Exercises::carefulWith());
    const auto summary = w.model->panes().carefulSummary(Joint::neck);
    ASSERT_TRUE(summary);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(neck)->text(QAccessible::Description).toStdString(),
              summary->detail());

    neck->click();
    // Fatal on purpose: back() on an empty container is undefined.
    ASSERT_FALSE(w.models.announcer->announced.empty());
    EXPECT_EQ(w.models.announcer->announced.back(), summary->captions().front());
    const auto said = w.models.announcer->announced.size();
    // The second click takes the flag off again. The number of announcements must stay as it was,
    // since only a flag being set is spoken.
    neck->click();
    EXPECT_EQ(w.models.announcer->announced.size(), said);
}
