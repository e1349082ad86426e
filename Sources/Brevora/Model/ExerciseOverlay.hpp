#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "BrevoraCore/Engine/ExerciseStage.hpp"

namespace brevora {

// The engine driver's stage in the application: full screen on every display, a stand-in in tests. The one holder
// of "an exercise is on screen": from the moment it takes a session until it has closed. A presentation while a
// session is shown is ignored; a lift fades out, and once closed the closing callback runs. Main thread only.
class ExerciseOverlay : public ExerciseStage {
public:
    // A session is shown, or the overlay is still closing.
    virtual bool isOnScreen() const = 0;

    // Set by the owner before the first presentation.
    // Told as a presentation begins, once the overlay holds the session: before anything shows, so the owner's
    // windows can step aside. True when it comes over an overlay still closing, which was on screen all along.
    virtual void setOnShowing(std::function<void(bool wasOnScreen)> showing) = 0;
    virtual void setOnClosed(std::function<void()> closed) = 0;
    virtual void setStopMessage(std::optional<std::string> message) = 0;
    // Asked as the overlay closes: true keeps the keyboard in the application.
    virtual void setKeepsFocusInApp(std::function<bool()> keeps) = 0;
};

} // namespace brevora
