#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptFeatures.hpp"
#include "BrevoraCore/Engine/Featurizer/SparseSketch.hpp"
#include "BrevoraCore/Engine/Model/FeatureMap.hpp"
#include "BrevoraCore/Engine/Model/ModelHead.hpp"
#include "BrevoraCore/Glossary/DecisionReason.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// One logged prompt: when and from whom, its features, the model's score and decision, and once known, how
// long the agent's turn lasted. The sketch and the model inputs follow the fields they derive from, so the
// fields are set only through setters.
class PromptRecord {
public:
    PromptRecord(std::int64_t id, Date t, Agent agent, bool inHours, bool first, std::optional<double> prev,
                 std::optional<double> gap, const std::optional<PromptFeatures>& features,
                 std::optional<SparseSketch> sketch, std::optional<double> vote, std::optional<double> p0, double p,
                 ModelHead head, DecisionReason reason);

    std::int64_t id() const { return id_; }
    Date t() const { return t_; }
    Agent agent() const { return agent_; }
    bool inHours() const { return inHours_; }
    bool first() const { return first_; }
    std::optional<double> prev() const { return prev_; }
    std::optional<double> gap() const { return gap_; }
    std::optional<std::int64_t> w() const { return w_; }
    std::optional<std::int64_t> l() const { return l_; }
    std::optional<bool> q() const { return q_; }
    std::optional<bool> a() const { return a_; }
    std::optional<bool> s() const { return s_; }
    const std::optional<std::string>& v() const { return v_; }
    std::optional<double> vote() const { return vote_; }
    std::optional<double> p0() const { return p0_; }
    double p() const { return p_; }
    ModelHead head() const { return head_; }
    DecisionReason reason() const { return reason_; }
    std::optional<bool> y45() const { return y45_; }
    std::optional<bool> y120() const { return y120_; }
    std::optional<double> dur() const { return dur_; }
    std::optional<std::int64_t> trained() const { return trained_; }
    const std::optional<SparseSketch>& sketch() const { return sketch_; }
    const FeatureMap::Inputs& inputs() const { return inputs_; }

    // w, l, q, a and s are all present.
    bool hasFeatures() const { return w_ && l_ && q_ && a_ && s_; }

    void setID(std::int64_t value) { id_ = value; }
    void setT(Date value) { t_ = value; }
    void setAgent(Agent value) { agent_ = value; refreshInputs(); }
    void setInHours(bool value) { inHours_ = value; }
    void setFirst(bool value) { first_ = value; refreshInputs(); }
    void setPrev(std::optional<double> value) { prev_ = value; refreshInputs(); }
    void setGap(std::optional<double> value) { gap_ = value; refreshInputs(); }
    void setW(std::optional<std::int64_t> value) { w_ = value; refreshInputs(); }
    void setL(std::optional<std::int64_t> value) { l_ = value; refreshInputs(); }
    void setQ(std::optional<bool> value) { q_ = value; refreshInputs(); }
    void setA(std::optional<bool> value) { a_ = value; refreshInputs(); }
    void setS(std::optional<bool> value) { s_ = value; refreshInputs(); }
    void setV(std::optional<std::string> value);
    void setVote(std::optional<double> value) { vote_ = value; refreshInputs(); }
    void setP0(std::optional<double> value) { p0_ = value; refreshInputs(); }
    void setP(double value) { p_ = value; }
    void setHead(ModelHead value) { head_ = value; }
    void setReason(DecisionReason value) { reason_ = value; }
    void setY45(std::optional<bool> value) { y45_ = value; }
    void setY120(std::optional<bool> value) { y120_ = value; }
    void setDur(std::optional<double> value) { dur_ = value; }
    void setTrained(std::optional<std::int64_t> value) { trained_ = value; }

    // Makes w, l, q, a, s, v, the sketch, vote and p0 absent.
    void stripPromptFeatures();
    // Makes v, the sketch, vote and p0 absent.
    void dropSketch();
    // Makes v and the sketch absent, keeping vote and p0.
    void dropOldSketch();

    // The stored fields only: the sketch and the inputs are derived.
    friend bool operator==(const PromptRecord& a, const PromptRecord& b);

    // Reads the stored keys; the sketch is rebuilt from v and the inputs computed.
    static PromptRecord fromJSON(const nlohmann::json& json);

private:
    PromptRecord() = default;
    void refreshInputs();
    void refreshSketch();

    std::int64_t id_ = 0;
    Date t_;
    Agent agent_ = Agent::claude;
    bool inHours_ = false;
    bool first_ = true;
    std::optional<double> prev_, gap_;
    std::optional<std::int64_t> w_, l_;
    std::optional<bool> q_, a_, s_;
    std::optional<std::string> v_;
    std::optional<double> vote_, p0_;
    double p_ = 0;
    ModelHead head_ = ModelHead::timing45;
    DecisionReason reason_ = DecisionReason::Case::bar;
    std::optional<bool> y45_, y120_;
    std::optional<double> dur_;
    std::optional<std::int64_t> trained_;
    std::optional<SparseSketch> sketch_;
    FeatureMap::Inputs inputs_{};
};

// Absent fields have no key; a double that is not finite is written as absent, never as NaN or infinity.
void to_json(nlohmann::json& json, const PromptRecord& record);

} // namespace brevora

template <>
struct nlohmann::adl_serializer<brevora::PromptRecord> {
    static brevora::PromptRecord from_json(const nlohmann::json& json) { return brevora::PromptRecord::fromJSON(json); }
    static void to_json(nlohmann::json& json, const brevora::PromptRecord& record) { brevora::to_json(json, record); }
};
