// Before any Qt header: the day's state has fields named `signals` and `slots`, words Qt defines away.
#include "BrevoraCore/Onboarding/Callout.hpp"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QApplicationStateChangeEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Brevora/Services/Announcer.hpp"
#include "Brevora/Widgets/FrameClock.hpp"
#include "Brevora/Widgets/ViewContext.hpp"
#include "Brevora/Services/DesktopNotification.hpp"
#include "Brevora/MenuBar/StatusButton.hpp"
#include "Brevora/MenuBar/CalloutGenerations.hpp"
#include "Brevora/Onboarding/HandOff/FlightPath.hpp"
#include "Brevora/MenuBar/HandOffCallout.hpp"
#include "Brevora/MenuBar/HandOffCalloutView.hpp"
#include "Brevora/Onboarding/HandOff/IconLanding.hpp"
#include "Brevora/Onboarding/HandOff/LandingStep.hpp"
#include "Brevora/Onboarding/HandOff/WindowFlight.hpp"
#include "BrevoraCore/Day/ManualScheduler.hpp"
#include "Tests/Support/Qt/RenderedImage.hpp"
#include "Tests/Doubles/RecordingAnnouncer.hpp"

using namespace brevora;

namespace {

// A tray icon at a place the test gives, or at none; it keeps every opacity it was drawn at.
class SubstituteButton final : public StatusButton {
public:
    // The icon's place in screen coordinates. A test that resets it makes place() answer nothing,
    // which stands for an icon that has gone.
    std::optional<QRect> at = QRect(1500, 4, 22, 22);
    std::vector<double> alphas;
    int clicks = 0;

    bool isHidden() const override { return false; }
    std::optional<QRect> place() const override { return at; }
    void setIconAlpha(double alpha) override { alphas.push_back(alpha); }
    void click() override { ++clicks; }
};

// A clock of frames that moves only when the test says.
struct Staged {
    // Declared before the clock because the clock is built from it, and members are initialised in
    // the order of declaration. Both share this one scheduler, so moving it is what brings the
    // frames.
    std::shared_ptr<ManualScheduler> wall = std::make_shared<ManualScheduler>(Date{800'000'000});
    std::shared_ptr<FrameClock> clock = std::make_shared<FrameClock>(wall, FrameClock::Mode::staged);
    void advance(TimeInterval seconds) { wall->advance(seconds); }
};

} // namespace

// The canvas is the smallest rectangle around start and target, grown by 40 on each side. In the
// first case the two span x 650 to 1522 and y 4 to 820, which gives a left edge of 610, a top of
// -36, and a size of 952 by 896.
TEST(FlightPath, TheCanvasHoldsBothPlacesAndTheWindowEndsShrunkOnTheIconsCentre) {
    const struct {
        const char* name;
        QRectF start;
        QRectF target;
        QRectF canvas;
    } cases[] = {
        {"icon above and right", {650, 260, 620, 560}, {1500, 4, 22, 22}, {610, -36, 952, 896}},
        {"icon inside the window's span", {100, 100, 620, 560}, {300, 0, 24, 24}, {60, -40, 700, 740}},
        {"icon far off to the left and below", {2000, 200, 620, 560}, {10, 1400, 20, 20}, {-30, 160, 2690, 1300}},
    };
    for (const auto& c : cases) {
        const FlightPath path = FlightPath::between(c.start, c.target);
        EXPECT_EQ(path.canvas, c.canvas) << c.name;
        // Frames are told relative to the canvas, not the screen. In the first case the window at
        // (650, 260) starts at (40, 296) inside a canvas whose corner is (610, -36).
        EXPECT_EQ(path.frameAt(0), c.start.translated(-c.canvas.topLeft())) << c.name;
        EXPECT_DOUBLE_EQ(path.opacityAt(0), 1) << c.name;
        EXPECT_DOUBLE_EQ(path.opacityAt(FlightPath::fadeDelay), 1) << c.name << ": the fade starts late";

        const QRectF end = path.frameAt(FlightPath::duration);
        // The shrunk window is matched by its centre, since its size differs from the icon's. The
        // first icon's centre is at x 1511, so the flight ends centred on 1511 - 610 = 901 in the
        // canvas, at 18.6 by 16.8, three hundredths of 620 by 560.
        EXPECT_NEAR(end.center().x(), c.target.center().x() - c.canvas.left(), 1e-9) << c.name;
        EXPECT_NEAR(end.center().y(), c.target.center().y() - c.canvas.top(), 1e-9) << c.name;
        EXPECT_NEAR(end.width(), c.start.width() * 0.03, 1e-9) << c.name;
        EXPECT_NEAR(end.height(), c.start.height() * 0.03, 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(path.opacityAt(FlightPath::duration), 0) << c.name;
        // The flight never leaves the canvas, shadow room included.
        for (double t = 0; t <= FlightPath::duration; t += 0.04) {
            const QRectF frame = path.frameAt(t);
            // The canvas is moved to the origin here because frameAt answers in its coordinates.
            // Comparing with path.canvas itself would mix the two systems and fail wherever the
            // corner isn't (0, 0).
            EXPECT_TRUE(QRectF(QPointF(0, 0), path.canvas.size()).contains(frame)) << c.name << " at " << t;
        }
    }
}

// The dip goes from 1 down to 0.4 at 0.6 s and is back at 1 by 1.2 s, while the ring goes on until
// 1.6 s. That is why a whole icon at 1.2 s does not yet mean that the step is done.
TEST(LandingStep, TheIconDipsOnceAndTheRingSpreadsAndFadesAlongTheCurve) {
    EXPECT_DOUBLE_EQ(LandingStep::at(0).buttonAlpha, 1);
    EXPECT_NEAR(LandingStep::at(0.6).buttonAlpha, 0.4, 1e-12);
    EXPECT_NEAR(LandingStep::at(0.3).buttonAlpha, 0.7, 1e-12);
    EXPECT_DOUBLE_EQ(LandingStep::at(1.2).buttonAlpha, 1);
    EXPECT_FALSE(LandingStep::at(1.59).done);

    // Half the time is far more than half the way: at 0.8 s the ring has reached 1.865 of its
    // final 1.9 and is almost clear. A linear course would fail both checks.
    const LandingStep middle = LandingStep::at(0.8);
    EXPECT_NEAR(middle.ringScale, 1.865, 0.001);
    EXPECT_NEAR(middle.ringOpacity, 0.021, 0.001);

    const LandingStep end = LandingStep::at(1.6);
    EXPECT_TRUE(end.done);
    // Compared exactly, unlike the values along the way, so that no rounding left over from the
    // curve can leave the icon slightly see-through.
    EXPECT_EQ(end.buttonAlpha, 1.0) << "exactly whole again";
    EXPECT_DOUBLE_EQ(end.ringScale, 1.9);
    EXPECT_DOUBLE_EQ(end.ringOpacity, 0);

    // The ring's window is a square about the icon's centre, not its corner. An icon at (100, 0)
    // of 22 by 18 has its centre at (111, 9), and the square reaches 26.4 from there, 1.2 times
    // the width of 22, in each direction.
    EXPECT_EQ(LandingStep::ringWindow(QRectF(100, 0, 22, 18)), QRectF(111 - 26.4, 9 - 26.4, 52.8, 52.8));
}

// An id from open() closes a callout just while that callout is the current one. A stale id
// answers false and runs nothing, so a timer or fade that ends late can hold its id without harm.
TEST(CalloutGenerations, EachCloseActionRunsOnceAndALateCloseLeavesTheNewCalloutAlone) {
    CalloutGenerations generations;
    std::vector<std::string> closed;
    const auto first = generations.open([&] { closed.push_back("first"); });
    EXPECT_TRUE(generations.close(first)) << "timed out or clicked";
    EXPECT_FALSE(generations.close(first)) << "a second close of the same callout";
    EXPECT_EQ(closed, std::vector<std::string>{"first"});

    // Opening the third runs the second's close action at once, before anything closes it by id.
    // The later close(second) must therefore find that work already done and leave the third open.
    const auto second = generations.open([&] { closed.push_back("second"); });
    const auto third = generations.open([&] { closed.push_back("third"); });
    EXPECT_EQ(closed, (std::vector<std::string>{"first", "second"})) << "replacing closes the one before";
    EXPECT_FALSE(generations.close(second)) << "its closing fade ends late";
    EXPECT_TRUE(generations.isOpen());
    EXPECT_EQ(generations.current(), third);
    EXPECT_TRUE(generations.closeCurrent());
    EXPECT_EQ(closed, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_FALSE(generations.closeCurrent());
    // Ids grow with each opening here, so an old callout's id can't be taken for that of the one
    // that replaced it.
    EXPECT_LT(first, second);
}

TEST(HandOffCalloutView, DrawsAtItsSizeHintWithoutAWindow) {
    const OnboardingCopy::Callout callout{"Brevora lives here.", "Your first exercise comes with your next prompt."};
    for (const bool contrast : {false, true}) {
        HandOffCalloutView view(callout.title, callout.line);
        ViewContext::set(&view, {.appearance = Appearance::dark, .desktop = {.increaseContrast = contrast}});
        const QSize size = view.sizeHint();
        EXPECT_EQ(view.size(), size);
        EXPECT_GT(size.width(), 2 * HandOffCalloutView::marginX + 200);
        // The height is the title's 17, a gap of 3, the line's 16 and a margin of 12 above and
        // below, 60 in all. The row sampled further down is built from the same numbers.
        EXPECT_EQ(size.height(), int(std::ceil(17 + 3 + 16 + 2 * 12)));
        const QImage image = brevora::testing::renderWidget(view, 2);
        // The line's grey, or nearly white with Increase Contrast, somewhere on its row.
        int lightest = 0;
        // Scans the middle of the second line's row, y = 12 + 17 + 3 + 8 = 40, and keeps the
        // lightest red value. Half steps suit an image rendered at scale 2, where thin strokes
        // could fall between whole ones.
        for (double x = 16; x < size.width() - 16; x += 0.5)
            lightest = std::max(lightest, brevora::testing::colorAt(image, x, 12 + 17 + 3 + 8).red());
        if (contrast)
            EXPECT_GT(lightest, 200);
        else
            EXPECT_LE(lightest, 175);
        // Holds in both modes and proves that text was met at all: a row of bare dark background
        // would otherwise satisfy the upper limit of 175.
        EXPECT_GT(lightest, 120);
        EXPECT_EQ(view.accessibleName(), QString::fromStdString(callout.title + " " + callout.line));
    }
}

namespace {

struct CalloutFixture {
    Staged staged;
    std::shared_ptr<RecordingAnnouncer> announcer = std::make_shared<RecordingAnnouncer>();
    // No service on a connection of its own: a notification shows nothing.
    std::shared_ptr<DesktopNotification> notification =
        std::make_shared<DesktopNotification>(QDBusConnection(QStringLiteral("none")));
    DesktopSettings desktop;
    // The settings are handed over as a function that reads the fixture's field when called. It
    // and the actions made by showing() hold this, so a fixture has to stay where it was made.
    HandOffCallout callout{staged.clock, notification, announcer, [this] { return desktop; }};
    std::vector<std::string> events;

    // Builds the options for one callout that writes its name into events when clicked or closed.
    // The name is captured by copy because the actions run long after the argument is gone.
    HandOffCallout::Showing showing(const std::string& name, bool animates = false) {
        return {.animates = animates,
                .seconds = 5,
                .behaviour = HandOffCallout::Behaviour::applicationDefined,
                .onClick = [this, name] { events.push_back(name + " clicked"); },
                .onClose = [this, name] { events.push_back(name + " closed"); }};
    }
};

const OnboardingCopy::Callout calloutText{"Brevora lives here.", "Your next exercise comes tomorrow."};

} // namespace

TEST(HandOffCallout, AtAKnownIconItShowsUnderItAndClosesOnceWhetherTimedOutClickedOrReplaced) {
    CalloutFixture f;
    const QRect icon(1500, 4, 22, 22);
    f.callout.show(calloutText, icon, f.showing("a"));
    ASSERT_NE(f.callout.view(), nullptr);
    const QRect place = f.callout.view()->geometry();
    // QRect::bottom() is the last row inside the rectangle, 25 for this icon, so 1 is added to
    // reach the first row beneath it before the gap is counted.
    EXPECT_EQ(place.top(), icon.bottom() + 1 + HandOffCallout::gap);
    EXPECT_TRUE(f.callout.view()->isVisible());
    EXPECT_EQ(f.announcer->announced, std::vector<std::string>{calloutText.title + " " + calloutText.line});

    // Stops just short of the 5 seconds and then goes just past them, 4.9 and 5.1, so the test
    // pins the time without depending on the exact frame.
    f.staged.advance(4.9);
    EXPECT_TRUE(f.callout.isOpen());
    f.staged.advance(0.2);
    EXPECT_FALSE(f.callout.isOpen()) << "5 s on";
    EXPECT_EQ(f.callout.view(), nullptr);
    EXPECT_EQ(f.events, std::vector<std::string>{"a closed"});

    f.events.clear();
    f.callout.show(calloutText, icon, f.showing("b"));
    // A dismissal without animation closes first and reports the click afterwards, so the click's
    // action finds the callout already closed. The order of the two events is part of what is
    // checked.
    f.callout.view()->dismiss();
    EXPECT_EQ(f.events, (std::vector<std::string>{"b closed", "b clicked"}));
    // Goes past the 5 seconds the callout would have had. Its timer must not add a second close
    // once the dismissal has ended it.
    f.staged.advance(6);
    EXPECT_EQ(f.events.size(), 2u) << "the dismissal of a closed callout does nothing";

    f.events.clear();
    // With animation, close() merely starts the fade, and the callout counts as open until that
    // ends. Showing d in the meantime runs c's close action at once, without waiting for the rest
    // of the fade.
    f.callout.show(calloutText, icon, f.showing("c", true));
    const auto c = f.callout.generation();
    f.callout.close();
    EXPECT_TRUE(f.callout.isOpen()) << "closing with its fade";
    f.callout.show(calloutText, icon, f.showing("d", true));
    EXPECT_EQ(f.events, std::vector<std::string>{"c closed"}) << "replaced during its fade";
    // Long enough for both c's closing fade and d's opening one. If c's end acted on whatever is
    // current, d would be gone or see-through here.
    f.staged.advance(HandOffCallout::fadeDuration + 0.05);
    EXPECT_TRUE(f.callout.isOpen()) << "c's fade ends late and leaves d alone";
    EXPECT_NE(f.callout.generation(), c);
    EXPECT_NEAR(f.callout.view()->windowOpacity(), 1, 1e-9) << "d faded in";
    f.callout.close();
    f.staged.advance(HandOffCallout::fadeDuration + 0.05);
    EXPECT_EQ(f.events, (std::vector<std::string>{"c closed", "d closed"}));
}

TEST(HandOffCallout, OnlyATransientCalloutClosesOnAClickElsewhereOrWhenTheApplicationGoesInactive) {
    QWidget elsewhere;
    elsewhere.show();
    const struct {
        const char* name;
        std::function<void()> act;
    } triggers[] = {
        {"a click in another window", [&] { QTest::mouseClick(&elsewhere, Qt::LeftButton); }},
        {"the application inactive", [] {
             // What the desktop sends; the offscreen platform has no other application to switch to.
             QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
             QCoreApplication::sendEvent(qApp, &inactive);
         }},
    };
    for (const auto behaviour : {HandOffCallout::Behaviour::transient, HandOffCallout::Behaviour::applicationDefined}) {
        const bool transient = behaviour == HandOffCallout::Behaviour::transient;
        for (const auto& trigger : triggers) {
            // A new fixture for each pairing of behaviour and trigger keeps the events and the 5
            // second timer of one case out of the next.
            CalloutFixture f;
            auto showing = f.showing("a");
            showing.behaviour = behaviour;
            f.callout.show(calloutText, QRect(1500, 4, 22, 22), std::move(showing));
            // A press on the callout is its own tap, not a click elsewhere.
            QTest::mousePress(f.callout.view(), Qt::LeftButton);
            EXPECT_TRUE(f.callout.isOpen()) << trigger.name;
            trigger.act();
            EXPECT_EQ(f.callout.isOpen(), !transient) << trigger.name << (transient ? ", transient" : "");
            // The second trigger meets a transient callout that is already closed, or another that
            // ignores it. The 6 seconds then let the timeout close the latter, so both behaviours
            // end with exactly one close.
            trigger.act();
            f.staged.advance(6);
            EXPECT_EQ(f.events, std::vector<std::string>{"a closed"}) << trigger.name << ": once, and no click";
            // Sends the active state again, so that the following case doesn't begin with the
            // application left inactive.
            QApplicationStateChangeEvent active(Qt::ApplicationActive);
            QCoreApplication::sendEvent(qApp, &active);
        }
    }
}

TEST(HandOffCallout, KeptOnTheScreenAndAboveAnIconAtTheBottom) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(300, 64);
    // Centred under the icon: its middle is at x 912, less half of 300 is 762, and the top is the
    // icon's 24 plus a gap of 6.
    EXPECT_EQ(HandOffCallout::placeFor(size, QRect(900, 0, 24, 24), screen), QRect(762, 30, 300, 64));
    // Centring would put the left edge at 1760 and run past the screen, so the callout is pushed
    // back to end on 1919, the last column of a screen 1920 wide.
    EXPECT_EQ(HandOffCallout::placeFor(size, QRect(1900, 0, 20, 24), screen).right(), 1919) << "at the right edge";
    // Below this icon the callout would start at 1086, beyond the screen's 1080, so it goes above
    // with the same gap. Centring would also give x = -135, which is held at 0.
    EXPECT_EQ(HandOffCallout::placeFor(size, QRect(0, 1050, 30, 30), screen), QRect(0, 1050 - 6 - 64, 300, 64))
        << "a bottom panel";
    // The limits are those of the icon's own screen. Centring gives 1860, which lies on the
    // neighbour to the left, so the edge is held at 1920 and not at 0.
    EXPECT_EQ(HandOffCallout::placeFor(size, QRect(2000, 10, 20, 20), QRect(1920, 0, 1280, 1024)).left(), 1920);
}

// Without an icon's place there is no view, yet the callout is open and keeps its timer. The close
// action therefore runs after 5 seconds just as it does for a drawn one.
TEST(HandOffCallout, WithoutAPlaceItIsTheNotificationAndStillClosesOnItsTime) {
    CalloutFixture f;
    f.callout.show(calloutText, std::nullopt, f.showing("a", true));
    EXPECT_EQ(f.callout.view(), nullptr);
    EXPECT_TRUE(f.callout.isOpen());
    f.staged.advance(5.01);
    EXPECT_FALSE(f.callout.isOpen());
    EXPECT_EQ(f.events, std::vector<std::string>{"a closed"});
}

TEST(IconLanding, DipsTheIconPlaysTheRingAndPutsEverythingBack) {
    Staged staged;
    SubstituteButton button;
    IconLanding landing(staged.clock);
    landing.play([&] { return &button; });
    ASSERT_TRUE(landing.isPlaying());
    const QRect ring = landing.ringWindow()->geometry();
    // The ring's window has whole-number geometry while the wanted square is 52.8 wide, so its
    // centre and width are compared with some room for rounding.
    EXPECT_LE((QRectF(ring).center() - QRectF(*button.at).center()).manhattanLength(), 1.0);
    EXPECT_NEAR(ring.width(), 52.8, 1.5);
    // The ring lies over the icon, and without this attribute it would take the clicks meant for
    // what is beneath it.
    EXPECT_TRUE(landing.ringWindow()->testAttribute(Qt::WA_TransparentForMouseEvents));

    staged.advance(0.6);
    ASSERT_FALSE(button.alphas.empty());
    // Looks for the lowest opacity drawn rather than the last, since frames need not fall exactly
    // on 0.6 s, where the dip is deepest.
    EXPECT_NEAR(*std::min_element(button.alphas.begin(), button.alphas.end()), 0.4, 0.01);
    // Brings the total to 1.65 s, just past the 1.6 s at which the landing is done.
    staged.advance(1.05);
    EXPECT_FALSE(landing.isPlaying());
    EXPECT_EQ(button.alphas.back(), 1.0);
    EXPECT_FALSE(staged.clock->isRunning()) << "no frames once it is over";

    // The icon going away mid-way: the next frame stops it.
    landing.play([&] { return &button; });
    // The place is lost while the button object lives on, so the landing can still set its opacity
    // back to 1 when it stops.
    button.at.reset();
    staged.advance(0.05);
    EXPECT_FALSE(landing.isPlaying());
    EXPECT_EQ(button.alphas.back(), 1.0);
}

TEST(WindowFlight, TheFlightAndTheFadeHideTheWindowAndActOnceOnTime) {
    Staged staged;
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setGeometry(300, 200, 620, 560);
    window.show();
    // Waits in real time for the window system to expose the window. The staged clock stands still
    // meanwhile, so the flight's timing isn't touched.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int landed = 0;
    WindowFlight::fly(window, QRect(1500, 4, 22, 22), staged.clock, [&] { ++landed; });
    EXPECT_FALSE(window.isVisible()) << "hidden at take-off";
    staged.advance(0.5);
    EXPECT_EQ(landed, 0);
    // The landing falls between 0.5 and 0.57 s. The further second after it shows that the action
    // doesn't run again.
    staged.advance(0.07);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(staged.clock->isRunning());
    staged.advance(1);
    EXPECT_EQ(landed, 1);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int faded = 0;
    WindowFlight::fade(window, staged.clock, [&] { ++faded; });
    // Unlike the flight, the fade keeps the real window on screen while it grows clearer, so at
    // 0.15 s it is both visible and partly see-through.
    staged.advance(0.15);
    EXPECT_LT(window.windowOpacity(), 1);
    EXPECT_TRUE(window.isVisible());
    staged.advance(0.11);
    EXPECT_EQ(faded, 1);
    EXPECT_FALSE(window.isVisible());
    // The opacity is back at 1 once the window is hidden. Otherwise its next showing would be
    // invisible.
    EXPECT_DOUBLE_EQ(window.windowOpacity(), 1);
}
