/*
 * Posts an announcement's text through an object chosen anew at each call, so a replaced or
 * destroyed view is noticed without being told.
 */
#include "Brevora/Overlay/OverlayAnnouncer.hpp"

#include <QCoreApplication>

namespace brevora {

QObject* OverlayAnnouncer::speaker() const {
    if (!view) return QCoreApplication::instance();
    // `QWidget::window()` returns the view itself when it is top-level.
    if (QWidget* window = view->window(); window && window != view.data()) return window;
    return view.data();
}

void OverlayAnnouncer::announce(const Announcement& announcement) const {
    const std::string text = announcement.text(stopMessage_);
    if (text.empty()) return;
    poster_->post(speaker(), QString::fromStdString(text));
}

} // namespace brevora
