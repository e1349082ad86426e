#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <QAccessible>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Widgets/Accessible.hpp"
#include "Brevora/Widgets/AppWindow.hpp"

namespace brevora {
namespace {

TEST(AccessibleWindows, OurWindowsAreFramesOrDialogsNamedByTitleElseByTheApplicationsName) {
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
                  const std::string asked = asked_;
                  if (!changed_.wait_for(lock, limit, [&] { return done_ || asked_ != asked; })) {
                      std::fprintf(stderr, "No answer to %s\n", asked_.c_str());
                      std::_Exit(3);
                  }
              }
          }) {}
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
    std::thread thread_;
};

TEST(AccessibleText, EveryLookupAtEveryOffsetAnswersWithAStretchOfTheText) {
    Accessible::install();
    ReadOnlyBlock block;
    QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(&block)->textInterface();
    ASSERT_NE(reader, nullptr);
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
    for (const QString& text : texts) {
        block.text = text;
        const int length = static_cast<int>(text.size());
        for (const auto boundary : boundaries)
            for (int offset = -1; offset <= length + 1; ++offset)
                for (const auto& [name, lookup] : lookups) {
                    const std::string asked = std::string(name) + " " + std::to_string(offset) + " by " +
                                              std::to_string(int(boundary)) + " in '" + text.toStdString() + "'";
                    watchdog.asking(asked);
                    int start = -2;
                    int end = -2;
                    const QString got = (reader->*lookup)(offset, boundary, &start, &end);
                    if (start == -1 && end == -1) {
                        EXPECT_TRUE(got.isEmpty()) << asked;
                        EXPECT_NE(std::string(name), "at") << "the text at an offset is always there: " << asked;
                        continue;
                    }
                    ASSERT_TRUE(0 <= start && start <= end && end <= length) << asked << ": " << start << "-" << end;
                    EXPECT_EQ(got, text.mid(start, end - start)) << asked;
                    const int at = std::clamp(offset, 0, length);
                    if (std::string(name) == "at") EXPECT_TRUE(start <= at && at <= end) << asked;
                    if (std::string(name) == "before") EXPECT_LE(end, at) << asked;
                    if (std::string(name) == "after") EXPECT_GE(start, at) << asked;
                }
    }
}

} // namespace
} // namespace brevora
