#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Services/Announce.hpp"

using namespace brevora;

namespace {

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

    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    Announce::post("Two at most", nullptr, poster);
    Announce::post("Codex couldn't connect", &element, poster);

    QWidget window;
    window.show();
    window.activateWindow();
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
