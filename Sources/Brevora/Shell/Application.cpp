#include "Brevora/Shell/Application.hpp"

#include <QKeyEvent>

namespace brevora {

Application::Application(int& argc, char** argv) : QApplication(argc, argv), keys_(ScreenReaderKeys::forDesktop()) {}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event) {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (key && event->spontaneous() && keys_ && keys_->hold(receiver, *static_cast<QKeyEvent*>(event))) return true;
    return QApplication::notify(receiver, event);
}

} // namespace brevora
