#pragma once

#include <functional>
#include <memory>

#include <QMetaObject>
#include <QObject>

#include "Brevora/Onboarding/HandOff/LandingStep.hpp"
#include "Brevora/Widgets/FrameDemand.hpp"
#include "BrevoraCore/Support/Date.hpp"

class QWidget;

namespace brevora {

class FrameClock;
class StatusButton;

// The tray icon's answer when the onboarding window lands in it: the icon dips once and a ring spreads out from it
// in a click-through window above everything, on the clock's frames for 1.6 s. It needs the icon's place on the
// screens. Main thread only.
class IconLanding final : public QObject {
    Q_OBJECT
public:
    explicit IconLanding(std::shared_ptr<FrameClock> clock, QObject* parent = nullptr);
    ~IconLanding() override;

    // Plays on the icon `button` answers, asked again at every frame: once it answers none, or the icon has no
    // place, the landing stops. A landing in progress stops first.
    void play(std::function<StatusButton*()> button);
    bool isPlaying() const { return ring_ != nullptr; }
    // The ring's window while the landing plays.
    QWidget* ringWindow() const;

private:
    void frame();
    void stop(StatusButton* button);

    std::shared_ptr<FrameClock> clock_;
    std::function<StatusButton*()> button_;
    std::unique_ptr<QWidget> ring_;
    Date startedAt_{};
    FrameDemand frames_;
    QMetaObject::Connection connection_;
};

} // namespace brevora
