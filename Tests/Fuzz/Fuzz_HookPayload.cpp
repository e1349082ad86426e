// Holds the hook tool's payload parser to the general JSON parser on arbitrary bytes: both accept or both refuse,
// and what they accept is the same document, every number of the same kind. Past its nesting limit, which the
// general parser does not have, the payload parser refuses.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "BrevoraCore/HookPayload.hpp"
#include "BrevoraCore/JSONShape.hpp"

using namespace brevora;

namespace {

// Equal values of equal kinds all the way down; the general comparison takes 1 and 1.0 for one value.
bool same(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t index = 0; index < a.size(); ++index)
            if (!same(a[index], b[index])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto left = a.begin(), right = b.begin(); left != a.end(); ++left, ++right)
            if (left.key() != right.key() || !same(*left, *right)) return false;
        return true;
    }
    // Doubles by their bits, so that -0.0 and 0.0 stay apart.
    if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto ours = HookPayload::parse(bytes);
    if (!JSONShape::of(bytes, HookPayload::maxNesting).withinNesting) {
        if (!ours.is_discarded()) std::abort();
        return 0;
    }
    const auto general = nlohmann::json::parse(bytes, nullptr, false);
    if (ours.is_discarded() != general.is_discarded()) std::abort();
    if (!ours.is_discarded() && !same(ours, general)) std::abort();
    return 0;
}
