#pragma once

#include <memory>

#include <QString>

class QObject;

namespace brevora {

// Speaks one sentence through the desktop's assistive technology on behalf of an object. The toolkit has no
// announcement of its own; a screen reader reads a notification element as it shows, so each sentence becomes one.
// Main thread only.
class AnnouncementPoster {
public:
    virtual ~AnnouncementPoster() = default;
    virtual void post(QObject* speaker, const QString& text) = 0;

    // The one that reaches the desktop.
    static std::shared_ptr<AnnouncementPoster> accessible();
    // How many sentences stay readable after they showed: the screen reader reads an element some time after it
    // was told of it, and one already gone is not read at all.
    static constexpr int kept = 8;
};

} // namespace brevora
