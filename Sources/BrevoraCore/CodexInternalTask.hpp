#pragma once

#include <optional>
#include <string_view>

namespace brevora {

// Codex runs a suggestion task of its own through the prompt hook; it is not the user's prompt.
struct CodexInternalTask {
    static bool matches(std::optional<std::string_view> prompt) {
        return prompt && prompt->starts_with("# Overview") &&
               prompt->find("suggestions for what this user can do with Codex") != std::string_view::npos;
    }
};

} // namespace brevora
