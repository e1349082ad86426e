#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QRect>

#include "Brevora/Widgets/DesktopSettings.hpp"
#include "Brevora/MenuBar/CalloutGenerations.hpp"
#include "Brevora/MenuBar/HandOffCalloutView.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

class Announcer;
class DesktopNotification;
class FrameClock;
class ScheduledWork;

namespace OnboardingCopy {
struct Callout;
}

// The short callout that points at the tray icon: a small dark window under the icon (above it when the icon sits
// at the bottom of its screen) where the tray gives the icon a place, else the desktop's notification with the same
// title and line. Either way it closes by itself after its seconds, on a click, when closed from outside or when a
// new one replaces it, and then runs its close action once; a close that comes late for a callout already
// replaced leaves the new one alone. Showing it speaks its text. Main thread only.
class HandOffCallout final : public QObject {
    Q_OBJECT
public:
    using Generation = CalloutGenerations::Generation;

    static constexpr double fadeDuration = 0.2;
    // Between the icon and the callout.
    static constexpr int gap = 6;

    enum class Behaviour {
        // Also closes on a click elsewhere in the application and when the application is no longer active.
        transient,
        // Closes only by itself, by a click on it or from outside.
        applicationDefined,
    };

    struct Showing {
        bool animates = true;
        double seconds = 5;
        Behaviour behaviour = Behaviour::transient;
        // After a click on the callout has closed it.
        std::function<void()> onClick;
        // Once it has closed, however that came about.
        std::function<void()> onClose;
    };

    HandOffCallout(std::shared_ptr<FrameClock> clock, std::shared_ptr<DesktopNotification> notification,
                   std::shared_ptr<Announcer> announcer, std::function<DesktopSettings()> desktop,
                   QObject* parent = nullptr);
    ~HandOffCallout() override;

    // Replaces the callout on screen, if any; `iconPlace` is the icon's place on the screens, none when unknown.
    void show(const OnboardingCopy::Callout& callout, std::optional<QRect> iconPlace, Showing showing);
    // Closes it, after its closing fade when it animates; nothing when none is open.
    void close();

    bool isOpen() const { return generations_.isOpen(); }
    Generation generation() const { return generations_.current(); }
    // The callout's window while it shows under the icon; none for a notification.
    HandOffCalloutView* view() const { return view_; }

    // Where a callout of `size` goes for an icon at `icon` on a screen at `screen`: centred under the icon, or
    // above it in the lower half of the screen, and moved inside the screen.
    static QRect placeFor(const QSize& size, const QRect& icon, const QRect& screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void closeGeneration(Generation generation, bool clicked);
    void finish(Generation generation);
    void tearDown();
    void startFade(bool in);
    void fadeFrame();
    void stopFade();

    std::shared_ptr<FrameClock> clock_;
    std::shared_ptr<DesktopNotification> notification_;
    std::shared_ptr<Announcer> announcer_;
    std::function<DesktopSettings()> desktop_;
    CalloutGenerations generations_;
    Showing showing_;
    QPointer<HandOffCalloutView> view_;
    std::shared_ptr<ScheduledWork> dismissal_;
    std::shared_ptr<ScheduledWork> closing_;
    bool notifying_ = false;
    bool fadingIn_ = true;
    Date fadeStartedAt_{};
    FrameDemand frames_;
    QMetaObject::Connection fadeConnection_;
};

} // namespace brevora
