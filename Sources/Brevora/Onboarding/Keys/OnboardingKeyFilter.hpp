#pragma once

#include <functional>

#include <QObject>
#include <QPointer>

#include "BrevoraCore/Onboarding/OnboardingFocus.hpp"

class QKeyEvent;
class QWidget;

namespace brevora {

// The onboarding window's keyboard: an application event filter that hands the keys pressed in that window, while
// it is the active window and listening, to the model, and takes only those the model takes; a key the focused
// control reads itself is left to it. Main thread only; installed while it lives.
class OnboardingKeyFilter final : public QObject {
    Q_OBJECT
public:
    // `listening`: false while the window is leaving. `handle`: the model's answer, true when it took the key.
    OnboardingKeyFilter(QWidget* window, std::function<bool()> listening,
                        std::function<bool(OnboardingFocus::Key)> handle, QObject* parent = nullptr);
    ~OnboardingKeyFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool takesItself(const QWidget* widget, const QKeyEvent& key);

    QPointer<QWidget> window_;
    std::function<bool()> listening_;
    std::function<bool(OnboardingFocus::Key)> handle_;
};

} // namespace brevora
