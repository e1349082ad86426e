/*
 * Checks what assistive technology is given by the exercise view: the tree of elements, the events
 * told about them, and the actions it can send back. The fixture builds a view over a session and
 * records each event through the view's tell option, so the tests can compare names and ids before
 * and after a change. A test begins a session, shows the view, changes the session or the clock,
 * and then reads the tree or the records. The last test needs no exercise view and checks which
 * object speaks an announcement.
 */
#include <map>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "Brevora/Overlay/OverlayAnnouncer.hpp"
#include "ViewFixture.hpp"

namespace brevora::overlaytest {
namespace {

struct Posted {
    // Kept only to compare addresses. It doesn't own the object.
    QObject* speaker;
    QString text;
};

// Keeps announcements in order instead of speaking them, so a test can read them back.
class RecordingPoster final : public AnnouncementPoster {
public:
    std::vector<Posted> posted;
    void post(QObject* speaker, const QString& text) override { posted.push_back({speaker, text}); }
};


class ExerciseViewAccessibilityTests : public ViewFixture {
public:
    std::unique_ptr<ExerciseView> view;
    std::shared_ptr<OverlayAnnouncer> announcer = std::make_shared<OverlayAnnouncer>(stopMessage);
    // The names of the elements assistive technology was told took the focus, or were renamed.
    std::vector<QString> focused;
    std::vector<QString> renamed;
    // Every event told, with its element's name and address.
    struct Told {
        QAccessible::Event type;
        QString name;
        QAccessible::Id id;
    };
    std::vector<Told> told;
    // Read through a callback each time the view asks, so a test can change it after show().
    bool screenReader = true;

    // Needs a session from begin(). A second call replaces the view, and the records carry over
    // unless the test clears them.
    void show(bool withAnnouncer = true) {
        ExerciseView::Options options{.stopMessage = stopMessage, .clock = frameClock,
                                      .announcer = withAnnouncer ? announcer : nullptr};
        options.screenReaderActive = [this] { return screenReader; };
        options.tell = [this](QAccessibleEvent& event) {
            // Name and id are read while the event is being told, because an element told as
            // destroyed may be gone by the time the test looks.
            const QString name = event.accessibleInterface()->text(QAccessible::Name);
            if (event.type() == QAccessible::Focus) focused.push_back(name);
            if (event.type() == QAccessible::NameChanged) renamed.push_back(name);
            told.push_back({event.type(), name, QAccessible::uniqueId(event.accessibleInterface())});
        };
        view = std::make_unique<ExerciseView>(session, std::move(options), QSize(1440, 900));
        // The announcer is shared by every view of a test, so it has to be pointed at the newest
        // one.
        announcer->view = view.get();
    }
    // Role and name of every element, in order.
    std::vector<std::pair<QAccessible::Role, QString>> tree() const {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(view.get());
        std::vector<std::pair<QAccessible::Role, QString>> elements;
        for (int i = 0; i < root->childCount(); ++i) {
            QAccessibleInterface* child = root->child(i);
            elements.emplace_back(child->role(), child->text(QAccessible::Name));
        }
        return elements;
    }
    // Returns the first match among the root's direct children. A miss records a failure and
    // returns null, so a caller that goes on to use the result needs the element to be there.
    QAccessibleInterface* named(const QString& name) const {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(view.get());
        for (int i = 0; i < root->childCount(); ++i) {
            if (root->child(i)->text(QAccessible::Name) == name) return root->child(i);
        }
        ADD_FAILURE() << "no element " << name.toStdString();
        return nullptr;
    }
};

using Role = QAccessible::Role;

TEST_F(ExerciseViewAccessibilityTests, TheTreeHasTheTitleTheCueTheControlsAndTheLineButNoLeavingCopy) {
    begin({.cue = "Turn your head to \"look\" left, then right."});
    show();
    using E = std::vector<std::pair<Role, QString>>;
    // The comparison is of whole lists, so it fixes the reading order and would also catch an
    // extra element.
    EXPECT_EQ(tree(), (E{{Role::Heading, "Neck turns"},
                         {Role::StaticText, "Turn your head to \"look\" left, then right."},
                         {Role::Button, "Done"},
                         {Role::Button, "More options"},
                         {Role::Button, "Snooze until your next prompt"},
                         {Role::StaticText, "Hold escape to snooze"}}));
    // While Done is still counting it has a description to explain itself. Once ready it has none,
    // as a later test checks.
    EXPECT_FALSE(named("Done")->text(QAccessible::Description).isEmpty());

    session->pressMore(false);
    clock->advance(1);
    view->refresh();
    EXPECT_EQ(named("Cancel")->role(), Role::Button);
    EXPECT_FALSE(named("Too hard")->text(QAccessible::Description).isEmpty());

    // A swap a moment ago: one title, one Done, the new card's.
    session->choose(SwapReason::cantDoItHere);
    // A tenth of a second falls inside the swap's 0.7 s of movement, when the old card could still
    // be on its way out.
    clock->advance(0.1);
    view->refresh();
    const auto swapped = tree();
    EXPECT_EQ(swapped.front(), std::pair(Role::Heading, QString("Shoulder rolls")));
    EXPECT_EQ(std::count_if(swapped.begin(), swapped.end(), [](const auto& e) { return e.first == Role::Heading; }), 1);
    EXPECT_EQ(std::count_if(swapped.begin(), swapped.end(), [](const auto& e) { return e.second == "Done"; }), 1);
}

TEST_F(ExerciseViewAccessibilityTests, AnItemThatBecomesAnotherThingIsANewElementAndTheChangeIsTold) {
    begin({});
    show();
    // Read once, as a screen reader reads the screen as it comes.
    const auto addresses = [this] {
        std::map<QString, QAccessible::Id> ids;
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(view.get());
        for (int i = 0; i < root->childCount(); ++i) ids[root->child(i)->text(QAccessible::Name)] = QAccessible::uniqueId(root->child(i));
        return ids;
    };
    const auto before = addresses();
    const QString line = "Hold escape to snooze";
    ASSERT_TRUE(before.contains(line));
    const auto toldOf = [this](QAccessible::Event type, const QString& name) {
        return std::count_if(told.begin(), told.end(), [&](const Told& t) { return t.type == type && t.name == name; });
    };

    // The row opens: its fourth reason stands where the line stood.
    told.clear();
    session->pressMore(false);
    clock->advance(1);
    view->refresh();
    const auto after = addresses();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(view.get());
    // The line was the last child, so its index is one less than the count: 5 among six elements.
    const int lineWas = int(before.size()) - 1;
    QAccessibleInterface* fourth = root->child(lineWas);
    ASSERT_TRUE(fourth);
    EXPECT_TRUE(fourth->text(QAccessible::Name).startsWith("I don")) << fourth->text(QAccessible::Name).toStdString();
    EXPECT_EQ(fourth->role(), Role::Button);
    // Compared with every earlier id and not just the line's, since taking over any of them would
    // make the new button pass for an element already read.
    for (const auto& [name, id] : before) {
        EXPECT_NE(QAccessible::uniqueId(fourth), id) << "the new button has an address of its own, not " << name.toStdString() << "'s";
    }
    EXPECT_EQ(toldOf(QAccessible::ObjectCreated, fourth->text(QAccessible::Name)), 1);
    // The line now comes later in the order, so its id must follow the element and not its place.
    EXPECT_EQ(after.at(line), before.at(line)) << "the line stays the element it was";
    EXPECT_EQ(toldOf(QAccessible::NameChanged, "Cancel"), 1) << "More became Cancel, in place";
    EXPECT_EQ(toldOf(QAccessible::ObjectCreated, "Cancel"), 0);

    // Cancel, pressed by assistive technology, closes it: the reasons are told gone.
    told.clear();
    named("Cancel")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Runs whatever the press left queued before the clock moves on.
    QCoreApplication::processEvents();
    clock->advance(1);
    view->refresh();
    EXPECT_EQ(toldOf(QAccessible::ObjectDestroyed, "Too hard"), 1);
    EXPECT_EQ(toldOf(QAccessible::NameChanged, "More options"), 1);
    // The line has been through both changes, opening and closing, with the same id.
    EXPECT_EQ(addresses().at(line), before.at(line));
}

TEST_F(ExerciseViewAccessibilityTests, DoneTurnOffersTheAnswersInAGroupAndMarksTheChosenOne) {
    begin({.feedback = true});
    toFeedback();
    show();
    EXPECT_TRUE(named("How was it?"));
    EXPECT_EQ(named("How was it?")->role(), Role::Grouping);
    session->answer(Rating::justRight);
    view->refresh();
    EXPECT_TRUE(named("Just right")->state().selected);
    EXPECT_FALSE(named("Too easy")->state().selected);
}

TEST_F(ExerciseViewAccessibilityTests, TheCapAndTheViewsActionSnoozeAtOnce) {
    begin({});
    // Set before show(), so the first tree already has the forecast's wording in place of the
    // usual one.
    session->snoozeForecast = [](Date) { return SnoozeCopy::paused("5:30 PM"); };
    toReady();
    show();
    EXPECT_TRUE(named("Done")->text(QAccessible::Description).isEmpty());
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(view.get());
    // The view itself offers exactly one action, under the same wording as the cap.
    EXPECT_EQ(root->actionInterface()->actionNames(), QStringList{"Pause until 5:30 PM"});
    named("Pause until 5:30 PM")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(session->phase(), Phase::snoozed);

    // The first session is already snoozed, so the view's own action needs a new one. It has no
    // forecast here, which brings the usual wording back.
    begin({});
    toReady();
    show();
    root = QAccessible::queryAccessibleInterface(view.get());
    // The action is found by the name it is shown under, so a change of wording changes the name
    // to ask for.
    root->actionInterface()->doAction("Snooze until your next prompt");
    EXPECT_EQ(session->phase(), Phase::snoozed);
}

TEST_F(ExerciseViewAccessibilityTests, TheLineTellsItsNewSentenceAndTheConfirmationStandsAloneAfterASnooze) {
    begin({.agentWorking = true});
    show();
    session->agentDidFinish();
    QCoreApplication::processEvents();
    // Comparing the whole list shows that the line was the only element renamed, and that it was
    // told once.
    EXPECT_EQ(renamed, std::vector<QString>{"Your agent is done, hold escape to snooze"});

    session->snoozeNow();
    // One second is past the 0.8 s a snooze moves the screen, so only what stays behind is read.
    clock->advance(1);
    view->refresh();
    EXPECT_EQ(tree(), (std::vector<std::pair<Role, QString>>{{Role::StaticText, "Snoozed, until your next prompt"}}));
}

TEST_F(ExerciseViewAccessibilityTests, FocusMovesTellAssistiveTechnologyAndComeBackOnlyFromAScreenReader) {
    begin({});
    toReady();
    show();
    clock->advance(0.2);
    // The title is told first although the session has no focus on it, and exactly once in this
    // time.
    EXPECT_EQ(focused, std::vector<QString>{"Neck turns"});

    session->setFocus(FocusStop::done());
    EXPECT_EQ(focused.back(), "Done");

    named("More options")->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(session->focus(), FocusStop::more());
    named("Neck turns")->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    // The title is no focus stop of the session, so moving to it leaves the session with no focus.
    EXPECT_EQ(session->focus(), std::nullopt);

    // No screen reader: the session keeps its focus.
    session->setFocus(FocusStop::done());
    screenReader = false;
    named("More options")->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    // The request for More options was ignored: Done, set just above, still has the focus.
    EXPECT_EQ(session->focus(), FocusStop::done());
    screenReader = true;

    // Without an announcer nothing is told.
    begin({});
    show(false);
    focused.clear();
    // The same wait that had the title told above, now with no announcer.
    clock->advance(0.2);
    session->setFocus(FocusStop::done());
    EXPECT_TRUE(focused.empty());
}

TEST(OverlayAnnouncerTests, SpeaksThroughTheWindowTheViewOrTheApplicationAndNeverSaysNothing) {
    auto poster = std::make_shared<RecordingPoster>();
    OverlayAnnouncer announcer("Stop if it hurts.", poster);
    // No view is set yet, so the application object has to speak.
    announcer.announce(Announcement::forAcknowledgement(Acknowledgement::gentlerNextTime()));
    announcer.announce(Announcement::forAcknowledgement(Acknowledgement::stopMessage()));

    QWidget window;
    // The window owns this child, and the announcement must come from the window and not from the
    // child.
    auto* view = new QWidget(&window);
    announcer.view = view;
    announcer.announce(Announcement::doneReady());
    QWidget alone;
    // A widget without a parent is its own window, so here the view speaks for itself.
    announcer.view = &alone;
    announcer.announce(Announcement::doneReady());

    OverlayAnnouncer silent("", poster);
    // With an empty stop message there is nothing to say and nothing is posted, so five calls
    // leave four posts.
    silent.announce(Announcement::forAcknowledgement(Acknowledgement::stopMessage()));

    // An ASSERT, because the lines below index the list and mustn't run if it is shorter.
    ASSERT_EQ(poster->posted.size(), 4u);
    EXPECT_EQ(poster->posted[0].speaker, QCoreApplication::instance());
    EXPECT_EQ(poster->posted[0].text, "Noted. Gentler next time.");
    EXPECT_EQ(poster->posted[1].text, "Stop if it hurts.");
    EXPECT_EQ(poster->posted[2].speaker, &window);
    EXPECT_EQ(poster->posted[3].speaker, &alone);
}

} // namespace
} // namespace brevora::overlaytest
