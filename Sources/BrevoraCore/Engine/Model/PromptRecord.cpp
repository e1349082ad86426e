/*
 * Keeps one logged prompt along with two derived values: the sparse sketch decoded from v, and the
 * model inputs computed from other fields. The constructor and fromJSON fill the plain fields
 * first and derive afterwards, and a method that changes a field must refresh what depends on it.
 * The derived values are neither compared nor written to JSON; reading works them out again, so
 * the inputs follow the current feature map.
 */
#include "BrevoraCore/Engine/Model/PromptRecord.hpp"

#include <cmath>
#include <tuple>

#include "BrevoraCore/Engine/Featurizer/PromptSketch.hpp"
#include "BrevoraCore/Support/JSONValues.hpp"

namespace brevora {

PromptRecord::PromptRecord(std::int64_t id, Date t, Agent agent, bool inHours, bool first, std::optional<double> prev,
                           std::optional<double> gap, const std::optional<PromptFeatures>& features,
                           std::optional<SparseSketch> sketch, std::optional<double> vote, std::optional<double> p0,
                           double p, ModelHead head, DecisionReason reason)
    : id_(id), t_(t), agent_(agent), inHours_(inHours), first_(first), prev_(prev), gap_(gap), vote_(vote), p0_(p0),
      p_(p), head_(head), reason_(reason) {
    // Without features the prompt fields stay absent, and a sketch passed in is ignored.
    if (features) {
        w_ = features->w;
        l_ = features->l;
        q_ = features->q;
        a_ = false;
        s_ = features->s;
        v_ = features->v;
        // A given sketch saves decoding v, but has to match it, because a record read back from
        // JSON gets its sketch from v.
        if (sketch) sketch_ = std::move(sketch);
        else refreshSketch();
    }
    // Comes last because compute reads the prompt fields, vote and p0 through this record.
    refreshInputs();
}

void PromptRecord::refreshInputs() { inputs_ = FeatureMap::compute(*this); }

void PromptRecord::refreshSketch() {
    // Cleared first, so a missing or undecodable v leaves no sketch rather than the previous one.
    sketch_.reset();
    if (!v_) return;
    if (auto dense = PromptSketch::fromEncoded(*v_)) sketch_ = dense->sparse();
}

void PromptRecord::setV(std::optional<std::string> value) {
    v_ = std::move(value);
    // The inputs need no refresh, since no row reads v or the sketch.
    refreshSketch();
}

void PromptRecord::stripPromptFeatures() {
    w_.reset();
    l_.reset();
    q_.reset();
    a_.reset();
    s_.reset();
    // Has to follow the resets: it ends by recomputing the inputs, which must no longer see the
    // cleared fields.
    dropSketch();
}

void PromptRecord::dropSketch() {
    // Row 10 of the inputs comes from these two, so it becomes 0 at the refresh below.
    vote_.reset();
    p0_.reset();
    dropOldSketch();
    refreshInputs();
}

// Leaves vote and p0 in place, so the inputs stay valid without a refresh and row 10 keeps its
// value.
void PromptRecord::dropOldSketch() {
    v_.reset();
    sketch_.reset();
}

namespace {
// The fields that count for equality, without the derived sketch and inputs. A new stored field
// must be added here, or records differing only in it compare equal.
auto stored(const PromptRecord& r) {
    return std::make_tuple(r.id(), r.t(), r.agent(), r.inHours(), r.first(), r.prev(), r.gap(), r.w(), r.l(), r.q(),
                           r.a(), r.s(), r.v(), r.vote(), r.p0(), r.p(), r.head(), r.reason(), r.y45(), r.y120(),
                           r.dur(), r.trained());
}
} // namespace

bool operator==(const PromptRecord& a, const PromptRecord& b) { return stored(a) == stored(b); }

void to_json(nlohmann::json& json, const PromptRecord& r) {
    json = nlohmann::json::object();
    auto putNumber = [&](const char* key, std::optional<double> value) {
        // JSON has no NaN or infinity, so such a number is left out and reads back as absent, or
        // as 0 for p.
        if (value && std::isfinite(*value)) json[key] = *value;
    };
    auto put = [&](const char* key, const auto& value) {
        // Tests presence, not the value: a y45 of false is written and stays distinct from a
        // prompt with no label yet.
        if (value) json[key] = *value;
    };
    json["id"] = r.id();
    json["t"] = r.t();
    json["agent"] = r.agent();
    json["inHours"] = r.inHours();
    json["first"] = r.first();
    putNumber("prev", r.prev());
    putNumber("gap", r.gap());
    put("w", r.w());
    put("l", r.l());
    put("q", r.q());
    put("a", r.a());
    put("s", r.s());
    put("v", r.v());
    putNumber("vote", r.vote());
    putNumber("p0", r.p0());
    putNumber("p", r.p());
    json["head"] = r.head();
    json["reason"] = r.reason();
    put("y45", r.y45());
    put("y120", r.y120());
    putNumber("dur", r.dur());
    put("trained", r.trained());
}

PromptRecord PromptRecord::fromJSON(const nlohmann::json& json) {
    namespace jv = json_values;
    using J = nlohmann::json;
    jv::requireObject(json, "PromptRecord");
    auto optionalNumber = [&](const char* key) -> std::optional<double> {
        if (const J* value = jv::optional(json, key)) return jv::number(*value, key);
        return std::nullopt;
    };
    auto optionalInteger = [&](const char* key) -> std::optional<std::int64_t> {
        if (const J* value = jv::optional(json, key)) return jv::integer(*value, key);
        return std::nullopt;
    };
    auto optionalBool = [&](const char* key) -> std::optional<bool> {
        if (const J* value = jv::optional(json, key)) return jv::boolean(*value, key);
        return std::nullopt;
    };

    PromptRecord r;
    // Only id, t and agent are required; the other keys may be absent and then take a default or
    // stay empty.
    r.id_ = jv::integer(jv::required(json, "id"), "id");
    r.t_ = Date{jv::number(jv::required(json, "t"), "t")};
    r.agent_ = jv::required(json, "agent").get<Agent>();
    r.inHours_ = optionalBool("inHours").value_or(false);
    // With the key absent the prompt counts as a first one, which sets input rows 6 and 9 to 1
    // whatever the gap.
    r.first_ = optionalBool("first").value_or(true);
    r.prev_ = optionalNumber("prev");
    r.gap_ = optionalNumber("gap");
    r.w_ = optionalInteger("w");
    r.l_ = optionalInteger("l");
    r.q_ = optionalBool("q");
    r.a_ = optionalBool("a");
    r.s_ = optionalBool("s");
    if (const J* v = jv::optional(json, "v")) r.v_ = jv::string(*v, "v");
    r.vote_ = optionalNumber("vote");
    r.p0_ = optionalNumber("p0");
    r.p_ = optionalNumber("p").value_or(0);
    if (const J* head = jv::optional(json, "head")) r.head_ = head->get<ModelHead>();
    if (const J* reason = jv::optional(json, "reason")) r.reason_ = reason->get<DecisionReason>();
    r.y45_ = optionalBool("y45");
    r.y120_ = optionalBool("y120");
    r.dur_ = optionalNumber("dur");
    r.trained_ = optionalInteger("trained");
    // Both refreshes wait until the fields are read; run earlier, they would derive from defaults.
    r.refreshSketch();
    r.refreshInputs();
    return r;
}

} // namespace brevora
