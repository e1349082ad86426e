#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

// An enumeration stored by its case names. Specialise `EnumCases` with the type's name and its cases in
// declaration order; `rawValue`, `enumFromRaw`, `allCases` and (through BREVORA_NAMED_ENUM_JSON) JSON follow.
template <class E>
struct EnumCases;

template <class E>
concept NamedEnum = requires {
    EnumCases<E>::typeName;
    EnumCases<E>::cases;
};

template <NamedEnum E>
constexpr std::string_view rawValue(E value) {
    for (const auto& [c, name] : EnumCases<E>::cases)
        if (c == value) return name;
    return {};
}

// Exact, case-sensitive match; no value for any other text.
template <NamedEnum E>
constexpr std::optional<E> enumFromRaw(std::string_view text) {
    for (const auto& [c, name] : EnumCases<E>::cases)
        if (name == text) return c;
    return std::nullopt;
}

template <NamedEnum E>
constexpr auto allCases() {
    constexpr auto& cases = EnumCases<E>::cases;
    std::array<E, cases.size()> result{};
    for (std::size_t i = 0; i < cases.size(); ++i) result[i] = cases[i].first;
    return result;
}

// The position of a case in allCases<E>(): the index of lists kept one per case.
template <NamedEnum E>
constexpr std::size_t caseIndex(E value) {
    constexpr auto& cases = EnumCases<E>::cases;
    for (std::size_t i = 0; i < cases.size(); ++i)
        if (cases[i].first == value) return i;
    return cases.size();
}

template <NamedEnum E>
E decodeEnum(const nlohmann::json& json) {
    if (!json.is_string())
        throw DecodingError("Expected to decode " + std::string(EnumCases<E>::typeName) + " from a string");
    const auto& text = json.get_ref<const std::string&>();
    if (auto value = enumFromRaw<E>(text)) return *value;
    throw DecodingError("Cannot initialize " + std::string(EnumCases<E>::typeName) + " from invalid String value " +
                        text);
}

} // namespace brevora

// Declares JSON conversion by case name for a NamedEnum, in the enumeration's own namespace.
#define BREVORA_NAMED_ENUM_JSON(Type)                                                                     \
    inline void to_json(nlohmann::json& json, const Type& value) { json = ::brevora::rawValue(value); } \
    inline void from_json(const nlohmann::json& json, Type& value) { value = ::brevora::decodeEnum<Type>(json); }
