#pragma once

#include <memory>
#include <string>

#include "Brevora/Services/AnnouncementPoster.hpp"
#include "Brevora/Services/Announcer.hpp"

class QObject;

// Announcements of the application's windows, as alerts that a screen reader speaks at once. The exercise
// overlay speaks through its own announcer. Main thread only.
namespace brevora::Announce {

// Says `text` on behalf of `from`, else the active window, else the application, so that it is spoken even
// with no window open. An empty text says nothing.
void post(const std::string& text, QObject* from = nullptr,
          const std::shared_ptr<AnnouncementPoster>& poster = AnnouncementPoster::accessible());

// The app model's announcer: every text posted without an element.
std::shared_ptr<Announcer> announcer(std::shared_ptr<AnnouncementPoster> poster = AnnouncementPoster::accessible());

} // namespace brevora::Announce
