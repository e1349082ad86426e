/*
 * Splits a message at its first slot of the given name and joins the plain text found on each
 * side.
 */
#include "BrevoraCore/Onboarding/TextAroundSlot.hpp"

#include <algorithm>

namespace brevora {

TextAroundSlot::TextAroundSlot(const std::vector<MessageSegment>& segments, std::string_view slot) {
    const auto found = std::find_if(segments.begin(), segments.end(), [slot](const MessageSegment& segment) {
        return segment.kind == MessageSegment::Kind::slot && segment.value == slot;
    });
    // Without this exit the loop would put the whole message into before.
    if (found == segments.end()) return;
    for (auto it = segments.begin(); it != segments.end(); ++it) {
        if (it == found || it->kind != MessageSegment::Kind::text) continue;
        (it < found ? before : after) += it->value;
    }
}

} // namespace brevora
