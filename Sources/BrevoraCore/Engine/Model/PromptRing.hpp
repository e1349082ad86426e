#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Engine/Model/PromptRecord.hpp"

namespace brevora {

// The newest logged prompts, oldest first, with consecutive ids so that an id's position is a subtraction.
// A deque, so that an append to a full ring drops the oldest without moving the others, and a copy of the ring
// grows by one small block rather than reallocating every record.
class PromptRing {
public:
    using Records = std::deque<PromptRecord>;

    static constexpr std::size_t capacity = 800;
    static constexpr int schemaVersion = 1;

    PromptRing() = default;

    const Records& records() const { return records_; }
    std::int64_t nextID() const { return nextID_; }

    // Numbers the record, adds it as the newest and drops the oldest beyond capacity; returns its id.
    std::int64_t append(PromptRecord record);
    std::optional<std::size_t> index(std::int64_t id) const;
    std::optional<PromptRecord> record(std::int64_t id) const;
    // Does nothing when the ring no longer holds the id.
    void update(std::int64_t id, const std::function<void(PromptRecord&)>& change);

    // Clears v and the sketch of every record, keeping vote and p0.
    void dropOldSketches();
    void stripPromptFeatures();
    void dropSketches();

    // Sorts stably by id, keeps the newest `capacity`, renumbers consecutively from the first kept id.
    static PromptRing fromJSON(const nlohmann::json& json);

    friend bool operator==(const PromptRing&, const PromptRing&) = default;

private:
    Records records_;
    std::int64_t nextID_ = 0;
};

void to_json(nlohmann::json& json, const PromptRing& ring);

} // namespace brevora

template <>
struct nlohmann::adl_serializer<brevora::PromptRing> {
    static brevora::PromptRing from_json(const nlohmann::json& json) { return brevora::PromptRing::fromJSON(json); }
    static void to_json(nlohmann::json& json, const brevora::PromptRing& ring) { brevora::to_json(json, ring); }
};
