/*
 * Tests the sheet that shows what would be written to each agent's settings, from the splitting
 * and wrapping of its text to the open sheet in its view. The model holds whether the sheet is
 * open and which line it is scrolled to, and the sheet turns that line number into an offset and
 * moves there. A focused entry works differently: it takes the caret keys itself, and the list
 * follows its caret while the model's scroll line stays put. Fades and scrolling run on the
 * stage's clock, so a test has to advance it before reading where they end.
 */
#include "BrevoraCore/Localization/Generated/OnboardingStrings.hpp"
#include "BrevoraCore/OnboardingFlow/OnboardingModel.hpp"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>

#include "Brevora/Onboarding/Controls/OnboardingButton.hpp"
#include "Brevora/Onboarding/Controls/OnboardingChangePreview.hpp"
#include "Brevora/Onboarding/Pages/OnboardingChangeSheet.hpp"
#include "Brevora/Onboarding/Controls/OnboardingGridLines.hpp"
#include "Brevora/Onboarding/Keys/OnboardingKeyFilter.hpp"
#include "Brevora/Onboarding/OnboardingView.hpp"
#include "Brevora/Widgets/ScrollBarStyle.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "ViewModelStage.hpp"

namespace brevora {
namespace {

using namespace onboardingtest;
using Key = OnboardingFocus::Key;
using Phase = ConnectState::Phase;

// A preview without a backup name, for tests where only the entry or the path matters.
HookChangePreview preview(Agent agent, std::string entry, std::string path = "~/.x/settings.json") {
    return {.agent = agent, .path = std::move(path), .entry = std::move(entry), .backupName = std::nullopt};
}

// Five lines take numbers 1 to 5, so the second entry starts at 6, and its three lines end at 6 +
// 3 - 1 = 8.
TEST(OnboardingChangeSheet, LinesAreNumberedAcrossTheEntriesFromOne) {
    const std::vector<HookChangePreview> previews{preview(Agent::claude, "a\nb\nc\nd\ne"),
                                                  preview(Agent::codex, "f\ng\nh")};
    EXPECT_EQ(OnboardingChangePreview::firstLines(previews), (std::vector<int>{1, 6}));
    OnboardingChangePreview second(previews[1], 6, 524);
    EXPECT_EQ(second.lastLine(), 8);
    // Every line feed splits, empty pieces kept.
    EXPECT_EQ(OnboardingChangePreview::lines(""), std::vector<std::string>{""});
    // A closing line feed leaves an empty piece after it, which counts as a line and gets a
    // number: "a\n" is two lines and "\n\n" three.
    EXPECT_EQ(OnboardingChangePreview::lines("a\n"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(OnboardingChangePreview::lines("\n\n"), (std::vector<std::string>{"", "", ""}));
    // An empty last line keeps its height.
    OnboardingChangePreview trailing(preview(Agent::cursor, "a\n"), 1, 524);
    EXPECT_GT(trailing.lineTop(2), trailing.lineTop(1) + 10);
}

// The cut keeps both ends, since the start tells where the path lies and the end names the file.
TEST(OnboardingChangeSheet, ALongPathIsCutInItsMiddle) {
    const std::string path = "~/" + std::string(120, 'd') + "/.claude/settings.json";
    OnboardingChangePreview long_(preview(Agent::claude, "{}", path), 1, 524);
    const QString shown = long_.shownPath();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.startsWith("~/ddd"));
    EXPECT_TRUE(shown.endsWith("settings.json"));
}

// Commands and paths in an entry are never parted inside a word: a line breaks at its spaces, its later pieces
// hanging two past its indent; only a word wider than a whole line is cut, after a slash where one fits.
TEST(OnboardingChangeSheet, EntryLinesBreakOnlyAtSpaces) {
    // The command is indented by 12 spaces, so its later pieces must start with 14. It also has
    // single spaces between its words, which the comparison below relies on.
    const QString command =
        QStringLiteral(R"(            "command": "'/home/someone/.local/share/Brevora/bin/brevora-hook' claude")");
    // The sheet's entries are 504 wide; the command's path, hanging 14 spaces in, is 450.
    for (const double width : {600.0, 504.0, 460.0}) {
        const auto pieces = OnboardingChangePreview::wrapped(command, width);
        QStringList words;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].startsWith(QString(i == 0 ? 12 : 14, QLatin1Char(' '))), true) << width;
            // The words of all pieces, joined by single spaces, must give the command back. A
            // break inside a word would show up as an extra space, and a lost piece as a missing
            // word.
            words += pieces[i].trimmed().split(QLatin1Char(' '));
        }
        EXPECT_EQ(words.join(QLatin1Char(' ')).toStdString(), command.trimmed().toStdString()) << width;
        // The command fits whole at 600 and is broken at 504 and 460.
        EXPECT_EQ(pieces.size() > 1, width < 600) << width;
    }
    EXPECT_EQ(OnboardingChangePreview::wrapped(QStringLiteral("  short"), 300), std::vector<QString>{"  short"});

    // One word without a space, far wider than 200, so it has to be cut inside. The first piece
    // ends after a slash, and the trimmed pieces joined without a space give the word back, so
    // nothing is lost or added at a cut.
    const QString deep = QStringLiteral("'/home/") + QString(60, QLatin1Char('d')) + QStringLiteral("/bin/brevora-hook'");
    const auto cut = OnboardingChangePreview::wrapped(deep, 200);
    ASSERT_GT(cut.size(), 1u);
    EXPECT_TRUE(cut.front().endsWith(QLatin1Char('/'))) << cut.front().toStdString();
    QString joined;
    for (const auto& piece : cut) joined += piece.trimmed();
    EXPECT_EQ(joined, deep);
}

// The connect page with four agents found (10, 3, 10 and 10 lines), the sheet open in the view: taller than the
// card's list.
struct SheetStage : ViewModelStage {
    // The agents are set before the view is built, and the sheet is opened last, after the rows
    // have finished. A test therefore starts at the very beginning of the sheet's own fade and has
    // to advance the clock to see it whole.
    explicit SheetStage(OnboardingStage::Options options = {}) : ViewModelStage(options) {
        const std::vector<Agent> agents{Agent::claude, Agent::codex, Agent::cursor, Agent::copilot};
        host.onThisMachine = agents;
        model->setConnect(ConnectState(Phase::found, agents));
        view = new OnboardingView(*model, stage.window.get());
        stage.show();
        // The rows have entered.
        stage.advance(1);
        model->toggleChange();
    }
    // Only for use while the sheet is open: changeSheet() is null as soon as it is closed.
    OnboardingChangeSheet& sheet() { return *view->changeSheet(); }
    // Owned by the stage's window, its Qt parent.
    OnboardingView* view;
};

// Scroll positions are line numbers counted over all entries, with 0 for the top of the list. The
// second agent starts at 11, after the first one's ten lines, and the total is 10 + 3 + 10 + 10 =
// 33.
TEST(OnboardingChangeSheet, KeysBringTheirLineToTheTopAlongTheCurveAndStopAtTheEnd) {
    SheetStage s;
    auto& sheet = s.sheet();
    ASSERT_EQ(sheet.previews().size(), 4u);
    // No band above the first agent: the list's 4 pt, then its header.
    EXPECT_EQ(sheet.previews()[0]->y(), 4);
    EXPECT_EQ(sheet.previews()[1]->firstLine(), 11);
    EXPECT_EQ(s.model->changeLineCount(), 33);
    EXPECT_EQ(sheet.scrollOffset(), 0);
    // Down moves three lines, from 0 to 3. The model has the new line at once, while the sheet is
    // still on its way at 0.1 s and there by 0.21 s.
    s.model->handle(Key::down);
    ASSERT_EQ(s.model->changeScroll(), 3);
    const double target = sheet.elementTop(3);
    EXPECT_GT(target, 0);
    s.stage.advance(0.1);
    EXPECT_GT(sheet.scrollOffset(), 0);
    EXPECT_LT(sheet.scrollOffset(), target);
    s.stage.advance(0.11);
    EXPECT_EQ(sheet.scrollOffset(), target);
    // The last line cannot reach the top: the list stops at its end.
    s.model->handle(Key::pageDown);
    s.model->handle(Key::pageDown);
    s.stage.advance(0.21);
    ASSERT_EQ(s.model->changeScroll(), 33);
    const double end = sheet.scrollOffset();
    EXPECT_LT(end, sheet.elementTop(33));
    EXPECT_GT(end, sheet.elementTop(11));
    s.model->handle(Key::up);
    s.stage.advance(0.21);
    EXPECT_EQ(sheet.scrollOffset(), std::min(end, sheet.elementTop(30)));
    // Back to the top marker.
    s.model->handle(Key::pageUp);
    s.model->handle(Key::pageUp);
    s.stage.advance(0.21);
    EXPECT_EQ(s.model->changeScroll(), 0);
    EXPECT_EQ(sheet.scrollOffset(), 0);
}

TEST(OnboardingChangeSheet, ItsScrollBarIsTheApplicationsOwnWithoutArrows) {
    SheetStage s;
    ASSERT_NE(s.sheet().scrollArea(), nullptr);
    QScrollBar* bar = s.sheet().scrollArea()->verticalScrollBar();
    ASSERT_NE(dynamic_cast<const ScrollBarStyle*>(bar->style()), nullptr) << "not the toolkit's light bar";
    EXPECT_EQ(bar->sizeHint().width(), ScrollBarStyle::extent);
    // The option is filled in by hand because the scroll bar's own initStyleOption is protected. A
    // fixed length of 200 keeps the answer independent of the bar's present size.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.rect = QRect(0, 0, ScrollBarStyle::extent, 200);
    // An empty rectangle for the add-line control means that the style leaves no room for an
    // arrow.
    EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar).isEmpty());
    EXPECT_EQ(ViewContext::of(bar).appearance, Appearance::dark) << "its handle is drawn light, to show on the card";
}

// The clock is not advanced here: with reduced motion the offset and the opacity have to be at
// their ends at once.
TEST(OnboardingChangeSheet, WithReduceMotionKeysJump) {
    SheetStage s({.desktop = {.reduceMotion = true}});
    s.model->handle(Key::down);
    EXPECT_EQ(s.sheet().scrollOffset(), s.sheet().elementTop(3));
    EXPECT_EQ(s.view->sheetOpacity(), 1);
}

TEST(OnboardingChangeSheet, TheBackdropClosesTheCardDoesNot) {
    SheetStage s;
    // Lets the fade-in finish before clicking.
    s.stage.advance(0.3);
    const QRect card = s.sheet().card();
    EXPECT_EQ(card, QRect(28, 46, 564, 486));
    s.stage.click(card.center());
    EXPECT_TRUE(s.model->showsChange());
    // The card starts at x = 28, so 14 is in the margin beside it, on the backdrop.
    s.stage.click(QPointF(14, 300));
    EXPECT_FALSE(s.model->showsChange());
    // It fades out over 0.24 s, taking no clicks meanwhile, and goes.
    EXPECT_EQ(s.view->changeSheet(), nullptr);
    s.stage.advance(0.12);
    EXPECT_GT(s.view->sheetOpacity(), 0);
    s.stage.advance(0.13);
    EXPECT_EQ(s.view->sheetOpacity(), 0);

    // Opening again makes a sheet available anew, so it and its close button are fetched again and
    // not kept from before.
    s.model->toggleChange();
    ASSERT_NE(s.view->changeSheet(), nullptr);
    s.stage.advance(0.3);
    auto* close = s.sheet().closeButton();
    // The stage clicks in window coordinates, so the button's centre is mapped up to the window.
    s.stage.click(close->mapTo(s.stage.window.get(), close->rect().center()));
    EXPECT_FALSE(s.model->showsChange());
}

// Each entry is one element, read-only lines of text under its agent's name; Tab stays in the sheet and reaches
// Close; opening and closing are said.
TEST(OnboardingChangeSheet, EntriesAreReadOnlyTextAndTabReachesClose) {
    SheetStage s;
    s.stage.advance(0.3);
    // Calling back() on an empty list would be undefined, so this has to stop the test.
    ASSERT_FALSE(s.announced.empty());
    EXPECT_EQ(s.announced.back(), Strings::Onboarding::Connect::changeOpenedSpoken());
    auto& sheet = s.sheet();
    QWidget* entry = sheet.previews()[0]->entry();
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(entry);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::EditableText);
    EXPECT_EQ(element->text(QAccessible::Name).toStdString(), displayName(Agent::claude));
    EXPECT_TRUE(element->state().readOnly);
    EXPECT_TRUE(element->state().multiLine);
    // The lines are not children of their own; a screen reader gets at them through the text
    // interface.
    EXPECT_EQ(element->childCount(), 0);
    QAccessibleTextInterface* text = element->textInterface();
    ASSERT_NE(text, nullptr);
    const std::string whole = s.model->changePreviews()[0].entry;
    // The accessible text is the entry exactly as the model has it, without line numbers or the
    // breaks made by wrapping.
    EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), whole);
    int start = 0;
    int end = 0;
    // The line returned includes its line feed, which trimmed() takes off before the comparison.
    EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed().toStdString(),
              OnboardingChangePreview::lines(whole).front());

    s.stage.window->activateWindow();
    // Qt reports a focus widget only in an active window, so the Tab keys below depend on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.stage.window.get()));
    entry->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited;
    // The stops are the four entries and the close button, five in all, so five Tabs lead back to
    // the entry the round began at.
    for (std::size_t i = 0; i < sheet.previews().size() + 1; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    EXPECT_NE(std::find(visited.begin(), visited.end(), sheet.closeButton()), visited.end());
    // Round the sheet and back to where it started, never outside it.
    EXPECT_EQ(visited.back(), entry);
    for (QWidget* each : visited) EXPECT_TRUE(sheet.isAncestorOf(each));

    s.model->handle(Key::escape);
    EXPECT_EQ(s.announced.back(), Strings::Onboarding::Connect::changeClosedSpoken());
}

// The sheet under the window's keyboard as the onboarding window has it, scrolling without motion, its window active.
struct KeyedSheetStage : SheetStage {
    // The base has already built the model and the window when the key filter is made. As a member
    // of the derived struct the filter also goes first, before the window and the model it calls.
    // Reduced motion lets a test read the scroll offset right after a key.
    KeyedSheetStage()
        : SheetStage({.desktop = {.reduceMotion = true}}),
          keys(stage.window.get(), {}, [this](Key key) { return model->handle(key); }) {}
    // False if the window does not become active in time; the tests stop then, since focus and
    // keys would go nowhere.
    bool active() {
        stage.window->activateWindow();
        return QTest::qWaitForWindowActive(stage.window.get());
    }
    OnboardingKeyFilter keys;
};

// Focused, an entry is read by its caret: the window's keyboard leaves the caret keys to it, each move is told with
// the caret where the screen reader reads the line it stands in, and the caret's line is kept in view.
TEST(OnboardingChangeSheet, AnEntrysCaretReadsItLineByLine) {
    KeyedSheetStage s;
    ASSERT_TRUE(s.active());
    auto& sheet = s.sheet();
    std::vector<int> told;
    Accessible::setEventSink([&](QAccessibleEvent& event) {
        // Only caret moves are kept. Qt uses the cursor event class for this type, which is what
        // makes the cast below valid.
        if (event.type() == QAccessible::TextCaretMoved)
            told.push_back(static_cast<QAccessibleTextCursorEvent&>(event).cursorPosition());
    });
    // The sink is shared by the whole program and refers to a local list. It is cleared on leaving
    // the test, also when an assertion returns early, and before the list itself is destroyed, as
    // this is declared after it.
    const struct Unheard {
        ~Unheard() { Accessible::setEventSink({}); }
    } unheard;
    QWidget* entry = sheet.previews()[0]->entry();
    entry->setFocus(Qt::TabFocusReason);
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(entry)->textInterface();
    ASSERT_NE(text, nullptr);
    const QStringList lines = QString::fromStdString(s.model->changePreviews()[0].entry).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 10);
    // The offset where a line begins, lines counted from 0 here. Each line before it adds its
    // length and one for the line feed: after lines of 1 and 20 characters, start(2) is 2 + 21 =
    // 23.
    const auto start = [&](int line) {
        int at = 0;
        for (int i = 0; i < line; ++i) at += static_cast<int>(lines[i].size()) + 1;
        return at;
    };
    // Where each run of letters and digits begins and ends.
    std::vector<std::pair<int, int>> words;
    // Each pair is a start and the position just past the end, which are the places where
    // Ctrl+Left and Ctrl+Right stop. The assertion below makes sure of the two words that the
    // moves use.
    for (const auto& word : QRegularExpression("[\\p{L}\\p{N}]+").globalMatch(lines.join(QLatin1Char('\n'))))
        words.emplace_back(static_cast<int>(word.capturedStart()), static_cast<int>(word.capturedEnd()));
    ASSERT_GE(words.size(), 2u);
    const auto lineAtCaret = [&] {
        int from = 0;
        int to = 0;
        return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &from, &to);
    };

    QTest::keyClick(entry, Qt::Key_Down);
    EXPECT_EQ(text->cursorPosition(), start(1));
    EXPECT_EQ(lineAtCaret(), lines[1] + QLatin1Char('\n'));
    // One key, one event: a second report of the same move would fail here.
    EXPECT_EQ(told, std::vector<int>{start(1)});
    EXPECT_EQ(s.model->changeScroll(), 0) << "the sheet scrolled in the caret's place";

    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers held;
        int caret;
    } moves[] = {
        {"End: the line's end", Qt::Key_End, {}, start(1) + static_cast<int>(lines[1].size())},
        {"Down: the next line, as far in as it goes", Qt::Key_Down, {},
         start(2) + static_cast<int>(std::min(lines[1].size(), lines[2].size()))},
        {"Home: the line's start", Qt::Key_Home, {}, start(2)},
        {"Right: a character on", Qt::Key_Right, {}, start(2) + 1},
        {"Up: the line before, as far in", Qt::Key_Up, {}, start(1) + 1},
        {"Left: a character back", Qt::Key_Left, {}, start(1)},
        {"Page Down: past the last line, the last", Qt::Key_PageDown, {}, start(9)},
        {"Page Up: past the first, the first", Qt::Key_PageUp, {}, 0},
        {"Ctrl+End: the entry's end", Qt::Key_End, Qt::ControlModifier, start(9) + static_cast<int>(lines[9].size())},
        {"Ctrl+Home: its start", Qt::Key_Home, Qt::ControlModifier, 0},
        {"Ctrl+Right: the first word's end", Qt::Key_Right, Qt::ControlModifier, words[0].second},
        {"Ctrl+Right: the next word's, past the line feed", Qt::Key_Right, Qt::ControlModifier, words[1].second},
        {"Ctrl+Left: back to that word's start", Qt::Key_Left, Qt::ControlModifier, words[1].first},
    };
    for (const auto& move : moves) {
        // Emptied before each key, so that the list must hold exactly the one move just made.
        told.clear();
        QTest::keyClick(entry, move.key, move.held);
        EXPECT_EQ(text->cursorPosition(), move.caret) << move.what;
        EXPECT_EQ(told, std::vector<int>{move.caret}) << move.what;
    }
    // After all these keys the model's scroll line is unmoved, so none of them reached the
    // window's keyboard handling.
    EXPECT_EQ(s.model->changeScroll(), 0);
    EXPECT_EQ(QApplication::focusWidget(), entry);
    EXPECT_TRUE(text->text(0, text->characterCount()) == lines.join(QLatin1Char('\n'))) << "read-only";
    // The screen reader moves the caret too.
    text->setCursorPosition(start(3));
    EXPECT_EQ(lineAtCaret(), lines[3] + QLatin1Char('\n'));
    EXPECT_EQ(told.back(), start(3));
}

// The last agent's entry lies below the view: reached, its caret's line comes into it, and follows the caret.
TEST(OnboardingChangeSheet, TheCaretsLineStaysInView) {
    KeyedSheetStage s;
    ASSERT_TRUE(s.active());
    auto& sheet = s.sheet();
    const double view = sheet.scrollArea()->viewport()->height();
    // In view means the whole line: its top not above the offset, its bottom not below the offset
    // plus the height of the viewport.
    const auto inView = [&](int identifier) {
        return sheet.scrollOffset() <= sheet.elementTop(identifier) &&
               sheet.elementBottom(identifier) <= sheet.scrollOffset() + view;
    };
    const auto* last = sheet.previews().back();
    // Without this the test would prove nothing, as a line already in view needs no scrolling.
    ASSERT_FALSE(inView(last->firstLine()));
    last->entry()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(inView(last->firstLine()));
    // Puts the caret on the entry's first line, so that the End after it has to cross the whole
    // entry.
    QTest::keyClick(last->entry(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(last->entry(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(inView(last->lastLine()));
    // The first entry's caret on its fourth line, above the view: reached again, that line comes to the top; the
    // first line brings the list back to its top, above the agent's name.
    QWidget* first = sheet.previews()[0]->entry();
    first->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(sheet.scrollOffset(), 0);
    for (int i = 0; i < 3; ++i) QTest::keyClick(first, Qt::Key_Down);
    last->entry()->setFocus(Qt::TabFocusReason);
    first->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(sheet.scrollOffset(), sheet.elementTop(4));
    QTest::keyClick(first, Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(sheet.scrollOffset(), sheet.elementTop(3));
    QTest::keyClick(first, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(sheet.scrollOffset(), 0);
}

// The fade-in is past half its opacity at 0.12 s and complete by 0.25 s, after which the clock
// must stop and not go on ticking for nothing.
TEST(OnboardingChangeSheet, ItFadesInAndTheGridStaysAbove) {
    SheetStage s({.grid = true});
    EXPECT_EQ(s.view->sheetOpacity(), 0);
    s.stage.advance(0.12);
    EXPECT_GT(s.view->sheetOpacity(), 0.5);
    EXPECT_LT(s.view->sheetOpacity(), 1);
    s.stage.advance(0.13);
    EXPECT_EQ(s.view->sheetOpacity(), 1);
    EXPECT_FALSE(s.stage.clock->isRunning());
    // Qt paints siblings in the order of the child list, later ones on top. A sheet made on
    // opening would by default come last and cover the grid, so the order has to be seen to.
    const auto children = s.view->children();
    EXPECT_GT(children.indexOf(s.view->gridLines()), children.indexOf(s.view->changeSheet()));
}

// Uses the plain stage with two agents and never advances the clock, as a still view shows the
// sheet whole at once. Drawn still, the sheet has no scroll area, so no scroll bar gets into the
// picture.
TEST(OnboardingChangeSheet, DrawnStillMatchesItsPicture) {
    ViewModelStage s({.still = true});
    s.host.onThisMachine = {Agent::claude, Agent::codex};
    s.model->setConnect(ConnectState(Phase::found, {Agent::claude, Agent::codex}));
    auto* view = new OnboardingView(*s.model, s.stage.window.get());
    s.model->toggleChange();
    ASSERT_NE(view->changeSheet(), nullptr);
    EXPECT_EQ(view->changeSheet()->scrollArea(), nullptr);
    testing::expectMatchesGoldenImage(view->picture(2), "Onboarding/change-sheet.png");
}

} // namespace
} // namespace brevora
