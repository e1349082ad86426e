/*
 * Converts a prompt's features to and from JSON: the two nlohmann hooks at the end pass straight
 * to the templates above them.
 */
#include "BrevoraCore/Engine/Featurizer/PromptFeatures.hpp"

#include "BrevoraCore/Support/JSONValues.hpp"

namespace brevora {

namespace {

template <class J>
void write(J& json, const PromptFeatures& f) {
    json = J::object();
    json["w"] = f.w;
    json["l"] = f.l;
    json["q"] = f.q;
    json["s"] = f.s;
    json["v"] = f.v;
}

template <class J>
void read(const J& json, PromptFeatures& f) {
    namespace jv = json_values;
    jv::requireObject(json, "PromptFeatures");
    // Filled apart from f, which is assigned last, so a read that throws part-way leaves the
    // caller's features as they were.
    PromptFeatures result;
    result.w = jv::integer(jv::required(json, "w"), "w");
    result.l = jv::integer(jv::required(json, "l"), "l");
    result.q = jv::boolean(jv::required(json, "q"), "q");
    result.s = jv::boolean(jv::required(json, "s"), "s");
    result.v = jv::string(jv::required(json, "v"), "v");
    f = std::move(result);
}

} // namespace

void to_json(nlohmann::json& json, const PromptFeatures& features) { write(json, features); }
void from_json(const nlohmann::json& json, PromptFeatures& features) { read(json, features); }

} // namespace brevora
