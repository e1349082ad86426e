/*
 * Lets a window be dragged through an event filter installed on the window itself. A left press
 * first offers the move to the platform; if there is no native handle or the offer is refused, the
 * press records a grip, which later moves follow and the left release clears.
 */
#include "Brevora/Onboarding/HandOff/BackgroundDrag.hpp"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace brevora {

BackgroundDrag::BackgroundDrag(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
}

bool BackgroundDrag::eventFilter(QObject* watched, QEvent* event) {
    // Presses reach the window itself only when no control under the pointer took them.
    if (watched != &window_) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton) return false;
        grip_.reset();
        QWindow* handle = window_.windowHandle();
        // Pressed at (500, 300) with the window at (420, 280), the grip is (80, 20); a move to
        // (510, 310) then puts the window at (430, 290).
        if (!handle || !handle->startSystemMove()) grip_ = press->globalPosition().toPoint() - window_.pos();
        press->accept();
        return true;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (!grip_) return false;
        // Ends a drag whose release did not arrive here, so the window does not stick to the
        // pointer.
        if (!(move->buttons() & Qt::LeftButton)) {
            grip_.reset();
            return false;
        }
        window_.move(move->globalPosition().toPoint() - *grip_);
        move->accept();
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!grip_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        grip_.reset();
        event->accept();
        return true;
    default: return false;
    }
}

} // namespace brevora
