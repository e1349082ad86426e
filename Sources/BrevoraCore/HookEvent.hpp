#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptFeatures.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The one record that travels from the hook tool to the application, one datagram each.
struct HookEvent {
    enum class Kind { promptSubmitted, stopped, needsInput, sessionEnded };

    static constexpr std::size_t maxSessionBytes = 128;

    Agent agent{};
    std::string session;
    Kind kind{};
    std::optional<PromptFeatures> f;

    // The session is cut to `maxSessionBytes` first.
    HookEvent(Agent agent, std::string_view session, Kind kind, std::optional<PromptFeatures> f = std::nullopt);

    // At most `maxSessionBytes` UTF-8 bytes, cut on a scalar boundary.
    static std::string truncated(std::string_view session);

    // The datagram: compact JSON, keys in the order agent, session, kind, f; "f" left out without features.
    // No value when the text cannot be encoded (a session that is not UTF-8).
    std::optional<std::string> encoded() const;

    // A whole event or nothing; the session is taken as sent, whatever its length.
    static std::optional<HookEvent> decoded(std::string_view datagram);

    bool operator==(const HookEvent&) const = default;
};

template <>
struct EnumCases<HookEvent::Kind> {
    static constexpr std::string_view typeName = "Kind";
    static constexpr std::array<std::pair<HookEvent::Kind, std::string_view>, 4> cases{{
        {HookEvent::Kind::promptSubmitted, "promptSubmitted"},
        {HookEvent::Kind::stopped, "stopped"},
        {HookEvent::Kind::needsInput, "needsInput"},
        {HookEvent::Kind::sessionEnded, "sessionEnded"},
    }};
};

} // namespace brevora
