#pragma once

#include <compare>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

// A string-backed identifier of the exercise library. Each tag makes a distinct type, so a move's identifier
// is never taken for a version's; any text, the empty one included, is a valid identifier.
template <class Tag>
struct CatalogueID {
    std::string rawValue;

    CatalogueID() = default;
    explicit CatalogueID(std::string raw) : rawValue(std::move(raw)) {}
    explicit CatalogueID(const char* raw) : rawValue(raw) {}

    const std::string& description() const { return rawValue; }

    friend bool operator==(const CatalogueID&, const CatalogueID&) = default;
    friend std::strong_ordering operator<=>(const CatalogueID& a, const CatalogueID& b) {
        return a.rawValue.compare(b.rawValue) <=> 0;
    }
};

template <class Tag>
void to_json(nlohmann::json& json, const CatalogueID<Tag>& id) {
    json = id.rawValue;
}

template <class Tag>
void from_json(const nlohmann::json& json, CatalogueID<Tag>& id) {
    if (!json.is_string()) throw DecodingError("Expected to decode an identifier from a string");
    id.rawValue = json.get<std::string>();
}

struct MoveIDTag;
struct VersionIDTag;
struct SafetyTagTag;

// An exercise family.
using MoveID = CatalogueID<MoveIDTag>;
// One version of a family on a rung (an exercise variant, never a software version).
using VersionID = CatalogueID<VersionIDTag>;
// A safety tag that versions carry and rules name.
using SafetyTag = CatalogueID<SafetyTagTag>;

} // namespace brevora

template <class Tag>
struct std::hash<brevora::CatalogueID<Tag>> {
    std::size_t operator()(const brevora::CatalogueID<Tag>& id) const noexcept {
        return std::hash<std::string>{}(id.rawValue);
    }
};
