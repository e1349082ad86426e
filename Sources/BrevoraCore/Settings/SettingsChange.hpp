#pragma once

#include <functional>
#include <variant>

#include "BrevoraCore/Glossary/CatalogueID.hpp"
#include "BrevoraCore/Glossary/Joint.hpp"

namespace brevora {

// A change the exercise side makes on the user's behalf: hide one version for a while, hide one family for
// good, or be careful with one joint.
class SettingsChange {
public:
    static SettingsChange hideVersion(VersionID version) { return SettingsChange(std::move(version)); }
    static SettingsChange hideMove(MoveID move) { return SettingsChange(std::move(move)); }
    static SettingsChange carefulWith(Joint joint) { return SettingsChange(joint); }

    // In case order: the version, the move or the joint.
    using Payload = std::variant<VersionID, MoveID, Joint>;
    const Payload& payload() const { return payload_; }

    friend bool operator==(const SettingsChange&, const SettingsChange&) = default;

private:
    explicit SettingsChange(Payload payload) : payload_(std::move(payload)) {}
    Payload payload_;
};

} // namespace brevora

template <>
struct std::hash<brevora::SettingsChange> {
    std::size_t operator()(const brevora::SettingsChange& change) const noexcept {
        const auto& payload = change.payload();
        const std::string_view text =
            std::visit([](const auto& value) -> std::string_view {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, brevora::Joint>)
                    return brevora::rawValue(value);
                else
                    return value.rawValue;
            }, payload);
        return payload.index() * 31 + std::hash<std::string_view>{}(text);
    }
};
