#pragma once

#include <memory>

#include <QString>

class QObject;

namespace brevora {

// Speaks one sentence through the desktop's assistive technology on behalf of an object. The toolkit has no
// announcement of its own, and its bridge drops alerts; a screen reader does read an alert element that shows, so
// each sentence becomes one. Main thread only.
class AnnouncementPoster {
public:
    virtual ~AnnouncementPoster() = default;
    virtual void post(QObject* speaker, const QString& text) = 0;

    // The one that reaches the desktop.
    static std::shared_ptr<AnnouncementPoster> accessible();
};

} // namespace brevora
