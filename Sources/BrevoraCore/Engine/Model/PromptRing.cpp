/*
 * Keeps a bounded run of prompt records whose ids rise by one, so finding a record is arithmetic
 * on the front id, not a search. Appending numbers at the back and trims at the front, updating
 * restores the id after the caller's change, and decoding renumbers what it read; lookups depend
 * on all three.
 */
#include "BrevoraCore/Engine/Model/PromptRing.hpp"

#include <algorithm>
#include <limits>

#include "BrevoraCore/Support/JSONValues.hpp"

namespace brevora {

namespace {
constexpr std::int64_t maxID = std::numeric_limits<std::int64_t>::max();
}

std::int64_t PromptRing::append(PromptRecord record) {
    // Numbering follows the last record, not the stored counter, so no gap can open: with a last
    // id of 41 and a decoded nextID of 50, the new record gets 42. The counter decides only while
    // the ring is empty.
    if (!records_.empty()) nextID_ = records_.back().id() + 1;
    std::int64_t id = nextID_;
    record.setID(id);
    nextID_ = id + 1;
    records_.push_back(std::move(record));
    while (records_.size() > capacity) records_.pop_front();
    return id;
}

std::optional<std::size_t> PromptRing::index(std::int64_t id) const {
    if (records_.empty()) return std::nullopt;
    std::int64_t first = records_.front().id();
    if (id < first) return std::nullopt;
    // Unsigned subtraction cannot overflow, even from a negative first id. With first 100 and 800
    // records, id 899 gives offset 799 and id 900 is refused.
    auto offset = static_cast<std::uint64_t>(id) - static_cast<std::uint64_t>(first);
    if (offset >= records_.size()) return std::nullopt;
    return static_cast<std::size_t>(offset);
}

std::optional<PromptRecord> PromptRing::record(std::int64_t id) const {
    if (auto i = index(id)) return records_[*i];
    return std::nullopt;
}

void PromptRing::update(std::int64_t id, const std::function<void(PromptRecord&)>& change) {
    auto i = index(id);
    if (!i) return;
    change(records_[*i]);
    records_[*i].setID(id);  // the ids stay consecutive
}

void PromptRing::dropOldSketches() {
    for (auto& r : records_) r.dropOldSketch();
}

void PromptRing::stripPromptFeatures() {
    for (auto& r : records_) r.stripPromptFeatures();
}

void PromptRing::dropSketches() {
    for (auto& r : records_) r.dropSketch();
}

PromptRing PromptRing::fromJSON(const nlohmann::json& json) {
    namespace jv = json_values;
    jv::requireObject(json, "PromptRing");
    PromptRing ring;
    if (const auto* records = jv::optional(json, "records")) {
        if (!records->is_array()) throw jv::typeMismatch("records", "Array");
        for (const auto& element : *records) ring.records_.push_back(PromptRecord::fromJSON(element));
    }
    std::int64_t storedNext = 0;
    if (const auto* next = jv::optional(json, "nextID")) storedNext = jv::integer(*next, "nextID");

    auto& rs = ring.records_;
    // Records with equal ids keep their stored order, and renumbering then separates them: 5, 5, 9
    // become 5, 6, 7.
    std::stable_sort(rs.begin(), rs.end(), [](const auto& a, const auto& b) { return a.id() < b.id(); });
    if (rs.size() > capacity) rs.erase(rs.begin(), rs.begin() + static_cast<std::ptrdiff_t>(rs.size() - capacity));
    if (!rs.empty()) {
        // Renumbering and the next append must stay inside the 64-bit range.
        std::int64_t first = rs.front().id();
        if (first > maxID - static_cast<std::int64_t>(rs.size()))
            throw DecodingError("Prompt ids run past the largest number");
        for (std::size_t i = 0; i < rs.size(); ++i) rs[i].setID(first + static_cast<std::int64_t>(i));
    }
    // Refused even without records, because appending to an empty ring computes nextID + 1, which
    // would overflow.
    if (storedNext == maxID) throw DecodingError("Prompt ids run past the largest number");
    std::int64_t afterLast = rs.empty() ? 0 : rs.back().id() + 1;
    ring.nextID_ = std::max(storedNext, afterLast);
    return ring;
}

void to_json(nlohmann::json& json, const PromptRing& ring) {
    json = nlohmann::json::object();
    auto records = nlohmann::json::array();
    for (const auto& r : ring.records()) records.push_back(r);
    json["records"] = std::move(records);
    json["nextID"] = ring.nextID();
}

} // namespace brevora
