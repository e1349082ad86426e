#include "Brevora/Shell/Application.hpp"

#include <QKeyEvent>

namespace brevora {

Application::Application(int& argc, char** argv) : QApplication(argc, argv), keys_(ScreenReaderKeys::forDesktop()) {}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event) {
    // A key from the display server comes to its window first; the window hands it on to the focused widget as
    // from the display server too, and a key held here never gets that far.
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && event->spontaneous() && receiver->isWindowType() && keys_ &&
        keys_->hold(receiver, *static_cast<QKeyEvent*>(event)))
        return true;
    return QApplication::notify(receiver, event);
}

} // namespace brevora
