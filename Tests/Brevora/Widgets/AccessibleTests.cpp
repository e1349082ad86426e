/*
 * Checks what a screen reader gets from the application's windows, read-only text blocks and line
 * edits, by asking through Qt's accessibility interfaces as assistive technology does. Each test
 * installs the application's own support first, then queries widgets that are never shown. The
 * widest test tries every combination of holder, text, boundary, offset and lookup, and names each
 * question to a watchdog thread beforehand, so that a lookup that never returns ends the run with
 * its name printed.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/AppWindow.hpp"

namespace brevora {
namespace {

TEST(AccessibleWindows, OurWindowsAreFramesOrDialogsNamedByTitleElseByTheApplicationsName) {
    // Has to come before the first query: Qt caches the interface it makes for an object, so one
    // made earlier would go on being used.
    Accessible::install();
    AppWindow titled;
    titled.setWindowTitle("Exercises");
    QWidget untitled;
    QWidget dialog(nullptr, Qt::Dialog);
    dialog.setWindowTitle("Erase");

    struct Case {
        QWidget* window;
        QAccessible::Role role;
        const char* name;
    };
    for (const Case& c : {Case{&titled, QAccessible::Window, "Exercises"}, Case{&untitled, QAccessible::Window, "Brevora"},
                          Case{&dialog, QAccessible::Dialog, "Erase"}}) {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(c.window);
        EXPECT_EQ(window->role(), c.role) << c.name;
        EXPECT_EQ(window->text(QAccessible::Name), c.name);
    }
}

// A block of read-only text, as the onboarding hands one to a screen reader.
class ReadOnlyBlock final : public QWidget, public AccessibleItem {
public:
    // Read afresh by each accessibleFacts() call, so a test can change it under an interface it
    // already holds.
    QString text;
    AccessibleFacts accessibleFacts() const override {
        return {.role = QAccessible::StaticText, .name = "Entry", .readOnlyText = text};
    }
};

// Ends the whole run, naming the lookup, when one does not answer in time: a hung lookup would hang the test too.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              while (!done_) {
                  // The limit applies to one question, not the run: a new text ends the wait and
                  // the loop begins another. Asking the same text twice would not count as
                  // progress; here neighbouring questions differ by the lookup's name.
                  const std::string asked = asked_;
                  if (!changed_.wait_for(lock, limit, [&] { return done_ || asked_ != asked; })) {
                      std::fprintf(stderr, "No answer to %s\n", asked_.c_str());
                      // Ends the process without running destructors, since the thread stuck in a
                      // lookup can be neither joined nor stopped.
                      std::_Exit(3);
                  }
              }
          }) {}
    // The lock is given up before the join, because the thread needs the mutex to wake and see
    // `done_`; holding it would deadlock.
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    void asking(std::string what) {
        {
            std::lock_guard lock(mutex_);
            asked_ = std::move(what);
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string asked_ = "nothing";
    bool done_ = false;
    // Declared last because members are initialised in this order, and the thread uses all the
    // others as soon as it starts.
    std::thread thread_;
};

// Every read-only block, and every line edit (the toolkit's dialogs hold some), answers every lookup at once.
TEST(AccessibleText, EveryLookupAtEveryOffsetAnswersWithAStretchOfTheText) {
    Accessible::install();
    ReadOnlyBlock block;
    QLineEdit edit;
    const std::pair<const char*, std::function<void(const QString&)>> holders[] = {
        {"block", [&](const QString& text) { block.text = text; }}, {"edit", [&](const QString& text) { edit.setText(text); }}};
    const QString texts[] = {"\"hooks\" : {", "{", "", " ", "   ", "a b", ". x", "x.", ".x.",
                             "\"hooks\" : {\n  \"Stop\" : [\n    { \"command\" : \"brevora-hook stop\" }\n  ]\n}\n"};
    const QAccessible::TextBoundaryType boundaries[] = {
        QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
    using Lookup = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
    const std::pair<const char*, Lookup> lookups[] = {{"at", &QAccessibleTextInterface::textAtOffset},
                                                      {"before", &QAccessibleTextInterface::textBeforeOffset},
                                                      {"after", &QAccessibleTextInterface::textAfterOffset}};
    Watchdog watchdog(std::chrono::seconds(20));
    for (const auto& [holder, hold] : holders) {
        QAccessibleTextInterface* reader =
            QAccessible::queryAccessibleInterface(std::string(holder) == "edit" ? static_cast<QWidget*>(&edit) : &block)
                ->textInterface();
        ASSERT_NE(reader, nullptr) << holder;
        for (const QString& given : texts) {
            hold(given);
            // Read back from the interface, so the answers are measured against what the holder
            // reports, not what it was handed.
            const QString text = reader->text(0, reader->characterCount());
            const int length = static_cast<int>(text.size());
            // Offsets run one past either end: for "a b", of length 3, from -1 to 4, which makes 6
            // offsets, 6 boundaries and 3 lookups, or 108 questions.
            for (const auto boundary : boundaries)
                for (int offset = -1; offset <= length + 1; ++offset)
                    for (const auto& [name, lookup] : lookups) {
                        const std::string asked = std::string(name) + " " + std::to_string(offset) + " by " +
                                                  std::to_string(int(boundary)) + " in " + holder + " '" +
                                                  text.toStdString() + "'";
                        watchdog.asking(asked);
                        // -2 is neither an offset nor the -1 that means no stretch, so a lookup
                        // that leaves these unset fails the range check.
                        int start = -2;
                        int end = -2;
                        const QString got = (reader->*lookup)(offset, boundary, &start, &end);
                        if (start == -1 && end == -1) {
                            EXPECT_TRUE(got.isEmpty()) << asked;
                            EXPECT_NE(std::string(name), "at") << "the text at an offset is always there: " << asked;
                            continue;
                        }
                        ASSERT_TRUE(0 <= start && start <= end && end <= length)
                            << asked << ": " << start << "-" << end;
                        EXPECT_EQ(got, text.mid(start, end - start)) << asked;
                        const int at = std::clamp(offset, 0, length);
                        // An offset at the very end belongs to the stretch ending there, so `end`
                        // may equal `at`. Offsets outside the text were clamped first: for "a b",
                        // 4 counts as 3.
                        if (std::string(name) == "at") EXPECT_TRUE(start <= at && at <= end) << asked;
                        if (std::string(name) == "before") EXPECT_LE(end, at) << asked;
                        if (std::string(name) == "after") EXPECT_GE(start, at) << asked;
                    }
        }
    }
}

// A line edit still reads as the toolkit's would: named by its label, its caret and selection its own, a password
// as its mask, and editable by assistive technology unless it is read-only.
TEST(AccessibleText, ALineEditReadsAndEditsAsTheToolkitsWould) {
    Accessible::install();
    QWidget window;
    auto* label = new QLabel("&File name:", &window);
    auto* edit = new QLineEdit("brevora-export.json", &window);
    label->setBuddy(edit);
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(edit);
    EXPECT_EQ(field->role(), QAccessible::EditableText);
    EXPECT_EQ(field->text(QAccessible::Name), "File name:");
    EXPECT_EQ(field->text(QAccessible::Value), "brevora-export.json");
    QAccessibleTextInterface* text = field->textInterface();
    QAccessibleEditableTextInterface* editing = field->editableTextInterface();
    ASSERT_TRUE(text && editing);
    text->setSelection(0, 0, 7);
    EXPECT_EQ(edit->selectedText(), "brevora");
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 7));
    // The text has 19 characters, so 99 is cut to 19. No character follows the caret there, and
    // the word at it is the last one.
    text->setCursorPosition(99);
    EXPECT_EQ(text->cursorPosition(), 19);
    EXPECT_EQ(text->textAtOffset(text->cursorPosition(), QAccessible::WordBoundary, &start, &end), "json");
    // Offsets 8 to 14, the end excluded, cover "export".
    editing->replaceText(8, 14, "day");
    EXPECT_EQ(edit->text(), "brevora-day.json");
    edit->setReadOnly(true);
    editing->deleteText(0, 8);
    EXPECT_EQ(edit->text(), "brevora-day.json") << "read-only";
    EXPECT_TRUE(field->state().readOnly);
    edit->setEchoMode(QLineEdit::Password);
    EXPECT_TRUE(field->state().passwordEdit);
    EXPECT_FALSE(text->text(0, -1).contains("brevora")) << "a password reads as its mask";
}

} // namespace
} // namespace brevora
