#pragma once

#include <string>
#include <vector>

#include "BrevoraCore/Localization/MessageSegment.hpp"

namespace brevora {

// One numbered step of the instructions for trusting our hooks in Codex, with the command the user types
// drawn apart from the words around it.
struct CodexStep {
    int number = 0;
    std::string before;
    std::string command;
    std::string after;

    // `before` and `after` are the texts on either side of the slot named "command", trimmed of white space.
    CodexStep(int number, const std::vector<MessageSegment>& segments, std::string command);

    bool operator==(const CodexStep&) const = default;
};

} // namespace brevora
