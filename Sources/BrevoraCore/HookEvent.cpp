/*
 * Holds the wire format of an event, written by hand in one direction and read through the JSON
 * library in the other. `encoded` and `decoded` must agree on key names and on the raw names of
 * the enums, so a change to one needs the same change in the other. The session is shortened only
 * when an event is constructed, not when it is read back.
 */
#include "BrevoraCore/HookEvent.hpp"

#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

#include "BrevoraCore/JSONText.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"
#include "BrevoraCore/Support/Unicode.hpp"

namespace brevora {

namespace {

// All five members must be there with the right type; one missing or mistyped member rejects the
// whole object, and `decoded` then drops the event.
std::optional<PromptFeatures> decodeFeatures(const nlohmann::json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto w = object.find("w"), l = object.find("l"), q = object.find("q"), s = object.find("s"),
               v = object.find("v");
    if (w == object.end() || l == object.end() || q == object.end() || s == object.end() || v == object.end())
        return std::nullopt;
    PromptFeatures features{};
    const auto wValue = jsonWholeNumber<decltype(features.w)>(*w);
    const auto lValue = jsonWholeNumber<decltype(features.l)>(*l);
    if (!wValue || !lValue || !q->is_boolean() || !s->is_boolean() || !v->is_string()) return std::nullopt;
    features.w = *wValue;
    features.l = *lValue;
    features.q = q->get<bool>();
    features.s = s->get<bool>();
    features.v = v->get<std::string>();
    return features;
}

} // namespace

HookEvent::HookEvent(Agent agent, std::string_view session, Kind kind, std::optional<PromptFeatures> f)
    : agent(agent), session(truncated(session)), kind(kind), f(std::move(f)) {}

// With 127 ASCII bytes followed by a two-byte character, the cut falls before that character and
// 127 bytes remain.
std::string HookEvent::truncated(std::string_view session) {
    return std::string(unicode::prefix(session, maxSessionBytes));
}

std::optional<std::string> HookEvent::encoded() const {
    std::string out;
    // Only an estimate to avoid regrowth; escaping may make the text longer, and the string then
    // grows as usual.
    out.reserve(96 + session.size() + (f ? f->v.size() + 48 : 0));
    out += R"({"agent":")";
    out += rawValue(agent);
    out += R"(","session":)";
    // The quotes around the session come from this call, unlike those of agent and kind, which are
    // written here because their raw names go in unescaped.
    if (!appendJSONString(out, session)) return std::nullopt;
    out += R"(,"kind":")";
    out += rawValue(kind);
    out += '"';
    if (f) {
        out += R"(,"f":{"w":)";
        out += std::to_string(f->w);
        out += R"(,"l":)";
        out += std::to_string(f->l);
        out += R"(,"q":)";
        out += f->q ? "true" : "false";
        out += R"(,"s":)";
        out += f->s ? "true" : "false";
        out += R"(,"v":)";
        if (!appendJSONString(out, f->v)) return std::nullopt;
        out += '}';
    }
    out += '}';
    return out;
}

std::optional<HookEvent> HookEvent::decoded(std::string_view datagram) {
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object and
    // fails the next check.
    const auto json = nlohmann::json::parse(datagram, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto agentValue = json.find("agent"), sessionValue = json.find("session"), kindValue = json.find("kind");
    if (agentValue == json.end() || sessionValue == json.end() || kindValue == json.end()) return std::nullopt;
    if (!agentValue->is_string() || !sessionValue->is_string() || !kindValue->is_string()) return std::nullopt;
    const auto agent = enumFromRaw<Agent>(agentValue->get_ref<const std::string&>());
    const auto kind = enumFromRaw<Kind>(kindValue->get_ref<const std::string&>());
    if (!agent || !kind) return std::nullopt;
    std::optional<PromptFeatures> features;
    // A null "f" reads like an absent one, while any other value must decode fully.
    if (const auto f = json.find("f"); f != json.end() && !f->is_null()) {
        features = decodeFeatures(*f);
        if (!features) return std::nullopt;
    }
    HookEvent event(*agent, "", *kind, std::move(features));
    // Set after construction, because the constructor would cut the session.
    event.session = sessionValue->get<std::string>();
    return event;
}

} // namespace brevora
