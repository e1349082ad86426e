#include "WindowHarness.hpp"
#include "BrevoraCore/Localization/Generated/MenuStrings.hpp"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "Brevora/Window/SidebarFooter.hpp"
#include "Tests/Doubles/RecordingAnnouncer.hpp"

using namespace brevora;
using namespace brevora::testing;

TEST(SidebarFooter, ThePauseLineTurnsToTheRunningLineWithinThirtySecondsOfItsEnd) {
    WindowHarness w;
    Date now = w.at(9);
    w.model->updateSettings([&](UserSettings& settings) { settings.pausedUntil = w.at(9, 10); });
    auto* footer = w.host(new SidebarFooter(w.model, [&now] { return now; }), QSize(200, 120));
    ASSERT_NE(footer->button(), nullptr);
    EXPECT_EQ(footer->button()->text().toStdString(), Strings::Menu::Item::resume());
    ASSERT_NE(footer->line(), nullptr);
    const QString pausedLine = footer->line()->text();
    EXPECT_EQ(footer->timeline().timer().interval(), 30'000);

    // No event but the timeline's tick.
    now = w.at(9, 10) + 20;
    footer->timeline().fire();
    ASSERT_NE(footer->button(), nullptr);
    EXPECT_EQ(footer->button()->text().toStdString(), Strings::Menu::Item::pauseForOneHour());
    // Without an engine nothing is counted yet, so the running line may be absent; the pause line is gone.
    EXPECT_TRUE(footer->line() == nullptr || footer->line()->text() != pausedLine);

    // Its button is the menu's action: pause for an hour from the model's clock.
    footer->button()->click();
    EXPECT_TRUE(w.model->settings().pausedUntil.has_value());
    EXPECT_EQ(footer->button()->text().toStdString(), Strings::Menu::Item::resume());
}

// The button keeps the focus while only its title changes, which a screen reader does not read out: each press says
// the line the footer then shows, the state the tray's menu shows too. Return and the keypad's Enter press it as a
// click does, and a held key's repeats press nothing more.
TEST(SidebarFooter, EachPressSaysTheStateItLeaves) {
    // Started with the library, so that its engine counts the day: the running line is the day's target.
    WindowHarness w(Appearance::light, {}, withLibrary);
    w.model->start();
    auto announcer = std::make_shared<RecordingAnnouncer>();
    auto* footer = w.host(new SidebarFooter(w.model, [&w] { return w.at(9); }, announcer), QSize(200, 120));
    QPushButton* button = footer->button();
    ASSERT_NE(button, nullptr);
    // The line as read, its phrases kept whole by no-break spaces.
    const auto shown = [footer] { return footer->line()->text().replace(QChar(0x00A0), u' ').toStdString(); };
    const std::string paused = Strings::Menu::State::pausedUntil("10:00");
    const std::string running = Strings::Menu::Count::upTo(3);
    ASSERT_EQ(shown(), running);

    const struct {
        const char* press;
        std::function<void()> act;
        std::string said;
    } presses[] = {
        {"a click", [&] { button->click(); }, paused},
        {"Return", [&] { QTest::keyClick(button, Qt::Key_Return); }, running},
        {"the keypad's Enter", [&] { QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier); }, paused},
        {"Return again", [&] { QTest::keyClick(button, Qt::Key_Return); }, running},
    };
    for (const auto& press : presses) {
        announcer->announced.clear();
        press.act();
        w.settle();
        EXPECT_EQ(announcer->announced, std::vector<std::string>{press.said}) << press.press;
        EXPECT_EQ(shown(), press.said) << press.press;
    }

    announcer->announced.clear();
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(button, &held);
    w.settle();
    EXPECT_TRUE(announcer->announced.empty());
    EXPECT_FALSE(w.model->settings().pausedUntil.has_value());
}

// A copy without an engine counts nothing, so its running footer has no line: the title of the button pressed says
// what was done, as the tray says it.
TEST(SidebarFooter, APressThatLeavesNoLineSaysTheButtonsTitle) {
    WindowHarness w;
    auto announcer = std::make_shared<RecordingAnnouncer>();
    auto* footer = w.host(new SidebarFooter(w.model, [&w] { return w.at(9); }, announcer), QSize(200, 120));
    footer->button()->click();
    announcer->announced.clear();
    QTest::keyClick(footer->button(), Qt::Key_Return);
    EXPECT_EQ(footer->line(), nullptr);
    EXPECT_EQ(announcer->announced, std::vector<std::string>{Strings::Menu::Item::resume()});
}
