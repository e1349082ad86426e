#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include "Brevora/Widgets/DesktopSettings.hpp"
#include "Brevora/Model/TryOneSignal.hpp"

class QWidget;

namespace brevora {

class AppModel;
class AppWindow;
class Announcer;
class DesktopNotification;
class DockController;
class ExerciseSession;
class FrameClock;
class HandOffCallout;
class IconLanding;
class OnboardingCloseButton;
class OnboardingKeyFilter;
class OnboardingModel;
class StatusButton;
class UserDefaults;

namespace OnboardingCopy {
struct Callout;
}

// The first-run onboarding window: a frameless 620 × 560 window hosting the onboarding view over the one
// onboarding model, whose keys it hands to the model, and to which it relays the first exercise's signals. It ends
// in one of three ways: Done hands the user over to the tray icon (the window flies into the icon, which answers
// with a ring, and a callout says where Brevora lives and when the first exercise comes), the close control before
// the end flies it away with a still-here callout, or it fades out (the hidden-icon page's Done, a close after the
// end). The delegate makes one while onboarding is unfinished and lets it go when `onFinished` runs. Main thread
// only.
class OnboardingWindowController final : public QObject {
    Q_OBJECT
public:
    // Set when onboarding finishes with the window's Done; taken by the next registration.
    static constexpr const char* loginItemPendingKey = "onboarding.loginItemPending";
    static constexpr int width = 620;
    static constexpr int height = 560;
    static constexpr int titleBand = 38;
    // Between the close control and the window's trailing edge; the control is centred in the title band.
    static constexpr int closeInset = 6;
    static constexpr double openDuration = 0.52;
    static constexpr double reducedOpenDuration = 0.2;
    static constexpr double calloutSeconds = 5;

    // What the window takes from the desktop; each has the real one unless given.
    struct Surroundings {
        // Every motion and the model's delayed work: live on the model's scheduler unless given.
        std::shared_ptr<FrameClock> clock;
        // Reduce Motion, Increase Contrast, Reduce Transparency; all off unless given.
        std::function<DesktopSettings()> desktop;
        // The screen reader; the desktop's assistive technology unless given.
        std::shared_ptr<Announcer> announcer;
        // The callout where the tray gives the icon no place; on the session bus unless given.
        std::shared_ptr<DesktopNotification> notification;
        // The standard store the app model was built on: the pending login item and the first-run log.
        std::shared_ptr<UserDefaults> defaults;
        // Whether the window can fly into the icon: X11 with a compositing manager unless given.
        std::function<bool()> placedOverlays;
        // Whether this application is the active one (for the Dock presence after an exercise).
        std::function<bool()> applicationActive;
        // Whether the desktop's applications menu lists Brevora; its menu folders say unless given.
        std::function<bool()> menuEntry;
        // The window's content over the model, filling it; the onboarding view unless given.
        std::function<QWidget*(OnboardingModel& model, QWidget* parent)> content;
    };

    // `statusButton` is asked afresh each time the icon is needed; it answers none without a tray icon.
    OnboardingWindowController(std::shared_ptr<AppModel> app, DockController& dock,
                               std::function<StatusButton*()> statusButton, Surroundings surroundings);
    ~OnboardingWindowController() override;
    OnboardingWindowController(const OnboardingWindowController&) = delete;
    OnboardingWindowController& operator=(const OnboardingWindowController&) = delete;

    // Set by the delegate; runs once when onboarding is over, on the controller's last turn: the delegate lets
    // the controller go only after it returns.
    std::function<void()> onFinished;

    // Brings the window up: centred and fading in when it was hidden, to the front when shown, and once it has
    // left when it is leaving.
    void show();
    // While the try-one page shows, the keyboard comes back here after an exercise.
    bool keepsKeyboard() const;
    void exerciseWillPresent();
    void exerciseLifted();
    void handle(const TryOneSignal& signal);
    // The close control and the desktop's close: the window is only ever hidden by the controller.
    void closeRequested();

    AppWindow& window() const { return *window_; }
    OnboardingModel& model() const { return *model_; }
    HandOffCallout& callout() const { return *callout_; }
    IconLanding& landing() const { return *landing_; }
    OnboardingCloseButton& closeButton() const { return *closeButton_; }
    // Where the close control sits in the window, for whatever draws the window without the controller.
    static QPoint closePlace();
    bool isLeaving() const { return leaving_; }
    bool isReopenPending() const { return reopenPending_; }
    bool isHoldingForExercise() const { return static_cast<bool>(afterExercise_); }
    bool wasFrontAtExercise() const { return frontAtExercise_; }

    // When `defaults` (the standard store the model was built on) hold the pending flag and the copy is not
    // temporary: clears the flag and, when the settings ask to open at login and the desktop does not already,
    // turns the login item on without reporting a change. A temporary copy keeps the flag for a later launch.
    static void registerLoginItemIfPending(AppModel& app, UserDefaults& defaults);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeWindow();
    void installKeyFilter();
    void removeKeyFilter();
    void finish();
    void handOff();
    void hiddenIconDone();
    void closeEarly();
    void flyAway(const OnboardingCopy::Callout& callout, std::function<void()> then);
    void landed(const OnboardingCopy::Callout& callout, bool reduceMotion, std::function<void()> then);
    void calloutGone(std::function<void()> then);
    // Registers the pending login item and runs `onFinished`.
    // Once the closed window has let go of its pictures.
    void giveBackMemory();
    std::function<void()> finishingStep();
    void leave();
    bool reduceMotion() const;
    bool canFly() const;

    std::shared_ptr<AppModel> app_;
    DockController& dock_;
    std::function<StatusButton*()> statusButton_;
    Surroundings surroundings_;
    std::unique_ptr<OnboardingModel> model_;
    std::unique_ptr<AppWindow> window_;
    OnboardingCloseButton* closeButton_ = nullptr;
    std::unique_ptr<OnboardingKeyFilter> keyFilter_;
    QPointer<QWidget> content_;
    std::shared_ptr<ExerciseSession> firstRun_;
    std::unique_ptr<HandOffCallout> callout_;
    std::unique_ptr<IconLanding> landing_;
    bool leaving_ = false;
    bool reopenPending_ = false;
    std::function<void()> afterExercise_;
    bool frontAtExercise_ = false;
};

} // namespace brevora
