#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Localization/MessageSegment.hpp"

namespace brevora {

// The text on either side of a message's first slot of a name, so that a page can draw its own element there
// (a key cap, a command). Other slots add nothing; without such a slot both sides are empty.
struct TextAroundSlot {
    std::string before;
    std::string after;

    TextAroundSlot(const std::vector<MessageSegment>& segments, std::string_view slot);

    friend bool operator==(const TextAroundSlot&, const TextAroundSlot&) = default;
};

} // namespace brevora
