#pragma once

#include <string>

namespace brevora {

// Says a sentence to the user's screen reader: a change on screen that a screen-reader user cannot see, such
// as a refused focus area or an agent that failed to connect. Main thread only.
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const std::string& text) = 0;
};

} // namespace brevora
