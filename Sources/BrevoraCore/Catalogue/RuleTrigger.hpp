#pragma once

#include <optional>
#include <string>

#include "BrevoraCore/Glossary/Joint.hpp"

namespace brevora {

// The situation a tag rule reacts to: the user is careful with a joint ("avoid." + the joint's name), today is an
// office day ("officeToday"), or any other text, kept whole so that it is written back unchanged.
class RuleTrigger {
public:
    enum class Kind { carefulWith, officeToday, other };

    static RuleTrigger carefulWith(Joint joint) { return RuleTrigger(Kind::carefulWith, joint, {}); }
    static RuleTrigger officeToday() { return RuleTrigger(Kind::officeToday, Joint::neck, {}); }
    static RuleTrigger other(std::string text) { return RuleTrigger(Kind::other, Joint::neck, std::move(text)); }
    // Never fails: what is neither form above is an `other` trigger.
    explicit RuleTrigger(const std::string& rawValue);

    Kind kind() const { return kind_; }
    // The joint of a careful-with trigger.
    std::optional<Joint> joint() const { return kind_ == Kind::carefulWith ? std::optional(joint_) : std::nullopt; }
    std::string rawValue() const;

    friend bool operator==(const RuleTrigger& a, const RuleTrigger& b) {
        if (a.kind_ != b.kind_) return false;
        if (a.kind_ == Kind::carefulWith) return a.joint_ == b.joint_;
        return a.kind_ == Kind::officeToday || a.text_ == b.text_;
    }

private:
    RuleTrigger(Kind kind, Joint joint, std::string text) : kind_(kind), joint_(joint), text_(std::move(text)) {}
    Kind kind_;
    Joint joint_;
    std::string text_;
};

} // namespace brevora
