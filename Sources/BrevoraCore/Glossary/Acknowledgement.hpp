#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/Joint.hpp"

namespace brevora {

// The one-line note about a change the picker made after the user's answer or reason.
struct Acknowledgement {
    enum class Kind { easierNextTime, harderNextTime, gentlerNextTime, hidden, carefulWith, stopMessage };

    Kind kind = Kind::easierNextTime;
    // Only for `carefulWith`.
    Joint joint = Joint::neck;

    static Acknowledgement easierNextTime() { return {Kind::easierNextTime}; }
    static Acknowledgement harderNextTime() { return {Kind::harderNextTime}; }
    static Acknowledgement gentlerNextTime() { return {Kind::gentlerNextTime}; }
    static Acknowledgement hidden() { return {Kind::hidden}; }
    static Acknowledgement carefulWith(Joint joint) { return {Kind::carefulWith, joint}; }
    static Acknowledgement stopMessage() { return {Kind::stopMessage}; }

    // The localized text; `stopMessage` is the library's advice, which the caller supplies.
    std::string text(const std::string& stopMessage) const;

    friend bool operator==(const Acknowledgement& a, const Acknowledgement& b) {
        return a.kind == b.kind && (a.kind != Kind::carefulWith || a.joint == b.joint);
    }
};

template <>
struct EnumCases<Acknowledgement::Kind> {
    static constexpr std::string_view typeName = "Acknowledgement";
    static constexpr std::array<std::pair<Acknowledgement::Kind, std::string_view>, 6> cases{{
        {Acknowledgement::Kind::easierNextTime, "easierNextTime"},
        {Acknowledgement::Kind::harderNextTime, "harderNextTime"},
        {Acknowledgement::Kind::gentlerNextTime, "gentlerNextTime"},
        {Acknowledgement::Kind::hidden, "hidden"},
        {Acknowledgement::Kind::carefulWith, "carefulWith"},
        {Acknowledgement::Kind::stopMessage, "stopMessage"},
    }};
};

// A one-key object: {"hidden": {}}, {"carefulWith": {"_0": "knees"}}.
void to_json(nlohmann::json& json, const Acknowledgement& acknowledgement);
void from_json(const nlohmann::json& json, Acknowledgement& acknowledgement);

} // namespace brevora
