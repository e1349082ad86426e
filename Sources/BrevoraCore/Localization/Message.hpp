#pragma once

#include "BrevoraCore/Localization/LanguageRules.hpp"
#include "BrevoraCore/Localization/MessageArgument.hpp"
#include "BrevoraCore/Localization/MessageFormatError.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace brevora {

// A parsed message text: literal text, named placeholders, plural, ordinal and select branches, and "#" for
// the plural number. Parsed once, rendered many times; immutable and safe to share between threads.
class Message {
public:
    struct Branch;
    struct Text {
        std::string text;
        bool operator==(const Text&) const = default;
    };
    struct Argument {
        std::string name;
        bool operator==(const Argument&) const = default;
    };
    // A plural (cardinal) or, with `ordinal`, a selectordinal placeholder.
    struct Plural {
        std::string name;
        bool ordinal = false;
        std::vector<Branch> branches;
        bool operator==(const Plural&) const;
    };
    struct Select {
        std::string name;
        std::vector<Branch> branches;
        bool operator==(const Select&) const;
    };
    // "#" inside a plural branch.
    struct Number {
        bool operator==(const Number&) const = default;
    };
    using Part = std::variant<Text, Argument, Plural, Select, Number>;
    struct Branch {
        std::string selector;
        std::vector<Part> parts;
        bool operator==(const Branch&) const = default;
    };

    // The empty message.
    Message() = default;
    // Parses the text; throws MessageFormatError.
    explicit Message(std::string_view text);

    // Renders with the arguments in the language of `rules`; never fails: what it cannot fill stays in
    // braces.
    std::string format(const MessageArguments& arguments, const LanguageRules& rules) const;
    void formatInto(std::string& out, const MessageArguments& arguments, const LanguageRules& rules) const;

    // Whether `candidate` (a translation) may stand in for this message (its source): the same argument
    // names, selects only on names this message selects on, and none of those shown plainly.
    bool accepts(const Message& candidate) const;

    const std::vector<Part>& parts() const { return parts_; }
    // Every name the message mentions, at any depth.
    const std::set<std::string>& arguments() const { return arguments_; }
    // Names used by a select placeholder.
    const std::set<std::string>& selects() const { return selects_; }
    // Names used by a plain placeholder.
    const std::set<std::string>& plain() const { return plain_; }

    bool operator==(const Message&) const = default;

private:
    std::vector<Part> parts_;
    std::set<std::string> arguments_;
    std::set<std::string> selects_;
    std::set<std::string> plain_;
};

} // namespace brevora
