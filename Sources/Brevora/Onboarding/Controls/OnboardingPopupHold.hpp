#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace brevora {

// Keeps a popup open through the moment after a menu opened from it closed. Under some Wayland compositors (KWin)
// the keyboard comes back to the popup only a while after the menu, which held it, has gone; meanwhile no window
// of ours holds it, and the toolkit, taking the application for left, closes every popup. For a while after the
// menu closed the popup refuses that close; once the keyboard is back it stays, and when the keyboard does not
// come back in time the user went elsewhere and it closes after all. Any other close goes through. Main thread only.
class OnboardingPopupHold final : public QObject {
public:
    // How long the popup waits for the keyboard after its menu closed.
    static constexpr int keyboardWaitMilliseconds = 2000;

    explicit OnboardingPopupHold(int waitMilliseconds = keyboardWaitMilliseconds, QObject* parent = nullptr);
    ~OnboardingPopupHold() override;

    // The menu opened from the popup closed.
    void menuClosed(QWidget* popup);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stops holding; closes the popup when it refused a close and the application is still not active.
    void letGo();

    QPointer<QWidget> popup_;
    bool refused_ = false;
    // The application's state as last told: it is already inactive, but not yet told so, while the toolkit closes
    // the popups as the application goes.
    bool toldActive_;
    QTimer wait_;
};

} // namespace brevora
