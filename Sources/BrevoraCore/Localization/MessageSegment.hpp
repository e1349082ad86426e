#pragma once

#include <string>

namespace brevora {

// One piece of a text split at named slots: literal text, or a slot where the caller draws its own element.
struct MessageSegment {
    enum class Kind { text, slot };

    Kind kind;
    std::string value;

    static MessageSegment text(std::string value) { return {Kind::text, std::move(value)}; }
    static MessageSegment slot(std::string name) { return {Kind::slot, std::move(name)}; }

    bool operator==(const MessageSegment&) const = default;
};

} // namespace brevora
