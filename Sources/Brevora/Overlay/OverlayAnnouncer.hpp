#pragma once

#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "BrevoraCore/Session/Announcement.hpp"
#include "Brevora/Services/AnnouncementPoster.hpp"

namespace brevora {

// Speaks the session's announcements for the overlay: through the window of the primary panel's exercise view,
// the view itself when it is in no window, or the application once the view is gone. The overlay sets `view`
// when it makes its panels and again when it rebuilds them. Main thread only.
class OverlayAnnouncer {
public:
    explicit OverlayAnnouncer(std::string stopMessage,
                              std::shared_ptr<AnnouncementPoster> poster = AnnouncementPoster::accessible())
        : stopMessage_(std::move(stopMessage)), poster_(std::move(poster)) {}

    QPointer<QWidget> view;

    // An announcement with no text says nothing.
    void announce(const Announcement& announcement) const;
    QObject* speaker() const;

private:
    std::string stopMessage_;
    std::shared_ptr<AnnouncementPoster> poster_;
};

} // namespace brevora
