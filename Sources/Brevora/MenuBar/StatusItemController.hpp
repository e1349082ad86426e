#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QImage>
#include <QObject>
#include <QTimer>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Widgets/DesktopSettings.hpp"
#include "Brevora/MenuBar/StatusButton.hpp"
#include "BrevoraCore/Menu/MenuModel.hpp"
#include "BrevoraCore/Support/Date.hpp"

class QMenu;
class QSystemTrayIcon;

namespace brevora {

class AppModel;
class Announcer;
class DesktopNotification;
class FrameClock;
class HandOffCallout;
class ScheduledWork;
class StatusMenu;

// The tray icon and its status menu, the application's permanent presence on the desktop. The menu is rebuilt
// from the model's `MenuModel` when it is about to open (after refreshing the agents) and after every change of
// the model, since some tray hosts never say when they open it; the icon follows every change of the model:
// plain or dotted, dimmed, pulsing, its state in the tooltip. After a pause from the menu a callout says until
// when: under the icon where the tray gives it a place, else as a desktop notification. It is also the button
// the onboarding's hand-off points at. Main thread only; lives as long as the application.
class StatusItemController final : public QObject, public StatusButton {
    Q_OBJECT
public:
    // A pulse frame every 1/30 s; one period of 1.2 s.
    static constexpr double pulseFrameInterval = 1.0 / 30;

    // What the tray takes from the desktop; each has the real one unless given.
    struct Surroundings {
        // Times the pulse and the callout's end: live on the wall clock unless given; a staged clock's scheduler
        // plays the pulse's frames as it moves.
        std::shared_ptr<FrameClock> clock;
        // Reduce Motion, read at each change of the icon; all off unless given.
        std::function<DesktopSettings()> desktop;
        // The pause callout; a notification on the session bus unless given.
        std::shared_ptr<DesktopNotification> notification;
        // Speaks the callout; the desktop's assistive technology unless given.
        std::shared_ptr<Announcer> announcer;
        // Whether the desktop has a tray; asked each time.
        std::function<bool()> trayAvailable;
        // The glyph's colour, asked each time the icon is drawn: white on GNOME or a dark palette, else the
        // palette's text colour.
        std::function<QColor()> glyphColour;
    };

    explicit StatusItemController(std::shared_ptr<AppModel> model, QObject* parent = nullptr);
    StatusItemController(std::shared_ptr<AppModel> model, Surroundings surroundings, QObject* parent = nullptr);
    ~StatusItemController() override;

    // When a pause began (the model tells its shell, `AppShell::paused`): the callout until when, unless the icon is
    // hidden or the date has passed. A click on it opens the menu.
    void showPauseCallout(Date until);
    // Before an exercise comes on screen; also when the menu opens and when the state stops being dimmed.
    void closePauseCallout();
    // Closes an open status menu (before an exercise).
    void cancelMenu();
    // Whether the icon cannot be seen: no tray, or not shown there.
    bool isIconHidden() const;
    HandOffCallout& pauseCallout() { return *callout_; }

    // StatusButton.
    bool isHidden() const override { return isIconHidden(); }
    std::optional<QRect> place() const override;
    void setIconAlpha(double alpha) override;
    void click() override;
    // For the onboarding window, which points at the icon.
    QSystemTrayIcon* trayIcon();

    QMenu* menu();
    // What the icon shows now.
    const MenuModel::Icon& icon() const { return icon_; }
    // The pulse's alpha on the icon, 1 while it stands still.
    double iconAlpha() const { return alpha_; }
    bool isPulsing() const { return pulsing_; }

protected:
    // The desktop's palette changed: the glyph's colour may have.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void track();
    void scheduleTrack();
    void opening();
    // Says what a choice of the menu changed.
    void confirm(const MenuModel::Action& action, const MenuModel& before);
    void apply(const MenuModel::Icon& icon);
    void updatePulse();
    void stopPulse();
    void schedulePulseFrame();
    void pulseFrame();
    void drawIcon();
    QColor glyphColour() const;
    bool reduceMotion() const;

    std::shared_ptr<AppModel> model_;
    AppModel::Observation modelWatch_;
    Surroundings surroundings_;
    std::unique_ptr<StatusMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
    MenuModel::Icon icon_;
    bool modelPulses_ = false;
    bool pulsing_ = false;
    Date pulseStartedAt_{};
    QTimer pulseTimer_;
    std::shared_ptr<ScheduledWork> stagedPulse_;
    std::unique_ptr<HandOffCallout> callout_;
    double alpha_ = 1;
    // The hand-off's landing dips the icon on top of the pulse.
    double landingAlpha_ = 1;
    bool trackQueued_ = false;
    // The template glyphs, drawn once at one and two pixels a point.
    QImage key_[2];
    QImage dotted_[2];
};

} // namespace brevora
