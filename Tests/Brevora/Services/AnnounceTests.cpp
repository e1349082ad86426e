/*
 * Checks which object an announcement is posted from, that empty texts are dropped, and how posted
 * sentences appear to assistive technology. The tests of Announce pass in a poster that records
 * its calls; the last test posts through the accessible poster and reads the result back from Qt.
 * The choice of speaker depends on the active window, which the whole process shares, so a window
 * left active by another test would change the outcome.
 */
#include <memory>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Services/Announce.hpp"
#include "Tests/Support/Qt/AccessibilityListener.hpp"

using namespace brevora;

namespace {

// Speakers compare by address, so equality means the very same object.
struct Posted {
    QObject* speaker;
    QString text;
    friend bool operator==(const Posted&, const Posted&) = default;
};

class RecordingPoster final : public AnnouncementPoster {
public:
    std::vector<Posted> posted;
    void post(QObject* speaker, const QString& text) override { posted.push_back({speaker, text}); }
};

TEST(Announce, SpeaksFromTheElementElseTheActiveWindowElseTheApplication) {
    auto poster = std::make_shared<RecordingPoster>();
    QWidget element;

    Announce::post("", &element, poster);
    EXPECT_TRUE(poster->posted.empty());

    // The application speaks only when there is neither an element nor an active window, so this
    // must hold before the next post.
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    Announce::post("Two at most", nullptr, poster);
    Announce::post("Codex couldn't connect", &element, poster);

    QWidget window;
    window.show();
    window.activateWindow();
    // Activation arrives through the event loop; without the wait the post could still find no
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Announce::post("Found Claude Code", nullptr, poster);

    const std::vector<Posted> expected{
        {QCoreApplication::instance(), "Two at most"},
        {&element, "Codex couldn't connect"},
        {&window, "Found Claude Code"},
    };
    EXPECT_EQ(poster->posted, expected);
}

TEST(Announce, TheAppModelsAnnouncerPostsWithoutAnElement) {
    auto poster = std::make_shared<RecordingPoster>();
    const auto announcer = Announce::announcer(poster);
    announcer->announce("");
    announcer->announce("Found Codex");
    EXPECT_EQ(poster->posted, (std::vector<Posted>{{QCoreApplication::instance(), "Found Codex"}}));
}

} // namespace

namespace brevora {
namespace {

TEST(AnnouncementPoster, EachSentenceShowsAsANotificationThatStaysUntilEnoughCameAfterIt) {
    auto listening = std::make_unique<testing::AccessibilityListener>();
    QWidget window;
    const auto poster = AnnouncementPoster::accessible();
    poster->post(&window, "Done is ready");
    poster->post(&window, "Nice. That's your first.");
    // Copied out, so the ids can still be looked up after the listener is gone.
    const std::vector<testing::AccessibilityListener::Told> told = listening->told();
    listening.reset();

    // Both still there to be read, each its own notification, once one came right after the other.
    ASSERT_EQ(told.size(), 2u);
    const QStringList said{"Done is ready", "Nice. That's your first."};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(told[i].type, QAccessible::ObjectShow);
        QAccessibleInterface* element = QAccessible::accessibleInterface(told[i].id);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->role(), QAccessible::Notification);
        EXPECT_EQ(element->text(QAccessible::Name), said[int(i)]);
        EXPECT_EQ(element->parent()->object(), &window);
    }

    // With the two sentences above this makes kept + 1 posts, one too many, so the first is
    // dropped and the second stays. Were kept 3, two more posts would make four.
    for (int i = 0; i < AnnouncementPoster::kept - 1; ++i) poster->post(&window, "Later");
    EXPECT_EQ(QAccessible::accessibleInterface(told[0].id), nullptr);
    EXPECT_NE(QAccessible::accessibleInterface(told[1].id), nullptr);
}

} // namespace
} // namespace brevora
