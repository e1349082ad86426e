/*
 * Parses message texts into a tree of parts and renders that tree with arguments and a language's
 * rules. `Parser` descends recursively: `message` reads literal text and calls `placeholder`,
 * which calls `message` again for each branch. The constructor parses once and then gathers the
 * argument names that `accepts` compares. `render` walks the tree and carries the number of the
 * enclosing plural along for `#`, while `MessageArgument::integer` supplies that number, from
 * numeric text as well.
 */
#include "BrevoraCore/Localization/Message.hpp"

#include "BrevoraCore/Support/Unicode.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace brevora {
namespace {

// Placeholders with branches nest at most this deep.
constexpr int maximumDepth = 7;

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}
bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool isIdentifier(char32_t c) {
    return isDigit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_';
}

bool isCategory(std::string_view name) {
    return name == "zero" || name == "one" || name == "two" || name == "few" || name == "many" ||
           name == "other";
}

// Works on Unicode scalars, so `position_` and the position in an error count scalars, not bytes.
class Parser {
public:
    explicit Parser(std::string_view text) : scalars_(unicode::scalars(text)) {}

    std::vector<Message::Part> parse() {
        auto parts = message(0, false);
        // `message` stops at a "}" without consuming it. No branch is open at the top level, so
        // anything left is a stray brace: "a}" fails at position 1.
        if (position_ < scalars_.size()) fail("unmatched }");
        return parts;
    }

private:
    [[noreturn]] void fail(std::string reason) const {
        throw MessageFormatError(std::move(reason), static_cast<int>(position_));
    }
    bool atEnd() const { return position_ >= scalars_.size(); }
    // Must not be called at the end of the text; callers test `atEnd()` first.
    char32_t peek() const { return scalars_[position_]; }

    void skipSpace() {
        while (!atEnd() && isSpace(peek()))
            ++position_;
    }

    std::vector<Message::Part> message(int depth, bool inPlural) {
        // The whole text has depth 0 and each branch adds one, so an eighth nested branch fails.
        // This also bounds the recursion of `collectNames` and `render`, which follow the same
        // tree.
        if (depth > maximumDepth) fail("nested too deep");
        std::vector<Message::Part> parts;
        std::string pending;
        // Closes the run of literal text before a part of another kind, so neighbouring scalars
        // share one part and no empty part is stored.
        auto flush = [&] {
            if (!pending.empty()) parts.emplace_back(Message::Text{std::exchange(pending, {})});
        };
        while (!atEnd()) {
            const char32_t c = peek();
            // Left in place for the caller, which consumes it as the end of its branch or reports
            // it as unmatched.
            if (c == U'}') break;
            if (c == U'{') {
                flush();
                parts.push_back(placeholder(depth, inPlural));
            } else if (c == U'#' && inPlural) {
                // Within a plural branch, and in a select nested in one, `#` stands for the
                // number; elsewhere it is ordinary text.
                flush();
                parts.emplace_back(Message::Number{});
                ++position_;
            } else {
                unicode::appendUTF8(pending, c);
                ++position_;
            }
        }
        flush();
        return parts;
    }

    // Reads from the opening brace through the matching closing one. The forms are `{name}`,
    // `{name, number}` and `{name, type, selector {...} ...}`, where the type is `plural`,
    // `selectordinal` or `select`.
    Message::Part placeholder(int depth, bool inPlural) {
        ++position_;
        skipSpace();
        std::string name = identifier("an argument name");
        skipSpace();
        if (atEnd() || (peek() != U',' && peek() != U'}')) fail("expected , or }");
        if (peek() == U'}') {
            ++position_;
            return Message::Argument{std::move(name)};
        }
        ++position_;
        skipSpace();
        const std::string type = identifier("a type");
        skipSpace();
        if (type == "number") {
            if (atEnd() || peek() != U'}') fail("expected }");
            ++position_;
            // The same part as for a bare `{name}`, since an integer argument gets the language's
            // digit grouping either way.
            return Message::Argument{std::move(name)};
        }
        if (type != "plural" && type != "selectordinal" && type != "select") fail("unknown type " + type);
        if (atEnd() || peek() != U',') fail("expected ,");
        ++position_;
        skipSpace();
        if (atEnd()) fail("unclosed " + type);

        const bool plural = type != "select";
        std::vector<Message::Branch> branches;
        while (!atEnd()) {
            if (peek() == U'}') {
                ++position_;
                // `choose` falls back on `other`, so without it a value that no branch names would
                // render as nothing.
                const bool hasOther = std::any_of(branches.begin(), branches.end(),
                                                  [](const auto& b) { return b.selector == "other"; });
                if (!hasOther) fail(type + " without other");
                if (!plural) return Message::Select{std::move(name), std::move(branches)};
                return Message::Plural{std::move(name), type == "selectordinal", std::move(branches)};
            }
            std::string selected = selector(plural);
            // Selectors are compared as written, so `=1` and `one` may stand side by side;
            // `choose` then prefers the exact one.
            for (const auto& branch : branches)
                if (branch.selector == selected) fail("duplicate selector " + selected);
            skipSpace();
            if (atEnd() || peek() != U'{') fail("expected { after " + selected);
            ++position_;
            auto parts = message(depth + 1, inPlural || plural);
            // `message` returns at a "}" or at the end of the text, and the end means that this
            // branch was not closed.
            if (atEnd()) fail("unclosed branch " + selected);
            ++position_;
            branches.push_back({std::move(selected), std::move(parts)});
            skipSpace();
            if (atEnd()) fail("unclosed " + type);
        }
        fail("unclosed " + type);
    }

    std::string identifier(std::string_view expected) {
        std::string result;
        while (!atEnd() && isIdentifier(peek())) {
            // The cast loses nothing, because `isIdentifier` admits ASCII characters only.
            result += static_cast<char>(peek());
            ++position_;
        }
        if (result.empty()) fail("expected " + std::string(expected));
        return result;
    }

    // A plural takes `=` with digits or one of the six category names. A select takes any
    // identifier, and there a leading `=` is an error.
    std::string selector(bool plural) {
        if (plural && !atEnd() && peek() == U'=') {
            ++position_;
            std::string result = "=";
            while (!atEnd() && isDigit(peek())) {
                result += static_cast<char>(peek());
                ++position_;
            }
            if (result.size() == 1) fail("expected digits after =");
            return result;
        }
        std::string result = identifier("a selector");
        if (plural && !isCategory(result)) fail("unknown plural category " + result);
        return result;
    }

    std::vector<char32_t> scalars_;
    std::size_t position_ = 0;
};

// Sorts names by use: `all` takes each one, `selects` those that pick a select branch and `plain`
// those written out directly. One name can land in several sets. Branches are searched too, so a
// name that occurs in a single branch counts.
void collectNames(const std::vector<Message::Part>& parts, std::set<std::string>& all,
                  std::set<std::string>& selects, std::set<std::string>& plain) {
    for (const auto& part : parts) {
        if (const auto* argument = std::get_if<Message::Argument>(&part)) {
            all.insert(argument->name);
            plain.insert(argument->name);
        } else if (const auto* plural = std::get_if<Message::Plural>(&part)) {
            all.insert(plural->name);
            for (const auto& branch : plural->branches)
                collectNames(branch.parts, all, selects, plain);
        } else if (const auto* select = std::get_if<Message::Select>(&part)) {
            all.insert(select->name);
            selects.insert(select->name);
            for (const auto& branch : select->branches)
                collectNames(branch.parts, all, selects, plain);
        }
    }
}

// Prefers an exact match, then the category, then `other`, whatever order the branches stand in:
// for 1, `=1` wins even when `one` comes first. An empty `exact` or `category` is not matched. The
// result is null only without an `other` branch, which the parser does not let through.
const Message::Branch* choose(const std::vector<Message::Branch>& branches, std::string_view exact,
                              std::string_view category) {
    const Message::Branch* byCategory = nullptr;
    const Message::Branch* other = nullptr;
    for (const auto& branch : branches) {
        if (!exact.empty() && branch.selector == exact) return &branch;
        if (!byCategory && !category.empty() && branch.selector == category) byCategory = &branch;
        if (!other && branch.selector == "other") other = &branch;
    }
    return byCategory ? byCategory : other;
}

// `number` is the value of the innermost plural around these parts, or empty outside one. A plural
// passes its own number down, while a select hands on the one it was given. A placeholder whose
// argument is missing is written as `{name}`.
void render(const std::vector<Message::Part>& parts, const MessageArguments& arguments,
            const LanguageRules& rules, std::optional<std::int64_t> number, std::string& out) {
    auto placeholder = [&out](const std::string& name) {
        out += '{';
        out += name;
        out += '}';
    };
    for (const auto& part : parts) {
        // The cases are the positions of the alternatives in `Message::Part`: text, argument,
        // plural, select, number. Reordering the variant means renumbering them, or `std::get`
        // throws.
        switch (part.index()) {
        case 0:
            out += std::get<Message::Text>(part).text;
            break;
        case 1: {
            const auto& name = std::get<Message::Argument>(part).name;
            const auto found = arguments.find(name);
            if (found == arguments.end()) {
                placeholder(name);
            } else if (const auto* text = found->second.text()) {
                out += *text;
            } else {
                rules.appendInteger(*found->second.integer(), out);
            }
            break;
        }
        case 2: {
            const auto& plural = std::get<Message::Plural>(part);
            const auto found = arguments.find(plural.name);
            const auto n = found == arguments.end() ? std::nullopt : found->second.integer();
            // Reached both when the argument is missing and when its text is not an integer.
            if (!n) {
                placeholder(plural.name);
                break;
            }
            const auto category = plural.ordinal ? rules.ordinal(*n) : rules.cardinal(*n);
            // Holds the `=`, a sign and up to 19 digits with room to spare. The number -1 is
            // written "=-1", which no selector can spell, so negative numbers are chosen by
            // category.
            char exact[24] = {'='};
            const auto written = std::to_chars(exact + 1, exact + sizeof exact, *n).ptr;
            if (const auto* branch =
                    choose(plural.branches, std::string_view(exact, written - exact), rawValue(category)))
                render(branch->parts, arguments, rules, n, out);
            break;
        }
        case 3: {
            const auto& select = std::get<Message::Select>(part);
            const auto found = arguments.find(select.name);
            if (found == arguments.end()) {
                placeholder(select.name);
                break;
            }
            char decimal[24];
            const auto* text = found->second.text();
            const auto key =
                text ? std::string_view(*text)
                     : std::string_view(
                           decimal,
                           std::to_chars(decimal, decimal + sizeof decimal, *found->second.integer()).ptr -
                               decimal);
            // With no category given, a select goes from the exact match straight to `other`; an
            // empty text value ends there too.
            if (const auto* branch = choose(select.branches, key, {}))
                render(branch->parts, arguments, rules, number, out);
            break;
        }
        case 4:
            if (number)
                rules.appendInteger(*number, out);
            else
                out += '#';
            break;
        }
    }
}

} // namespace

// Written out: clang 14 crashes on a defaulted comparison over the recursive parts.
bool Message::Plural::operator==(const Plural& other) const {
    return name == other.name && ordinal == other.ordinal && branches == other.branches;
}

bool Message::Select::operator==(const Select& other) const {
    return name == other.name && branches == other.branches;
}

// A syntax error leaves the constructor as a `MessageFormatError`, so a `Message` that exists has
// been parsed to its end.
Message::Message(std::string_view text) : parts_(Parser(text).parse()) {
    collectNames(parts_, arguments_, selects_, plain_);
}

std::string Message::format(const MessageArguments& arguments, const LanguageRules& rules) const {
    std::string out;
    formatInto(out, arguments, rules);
    return out;
}

void Message::formatInto(std::string& out, const MessageArguments& arguments,
                         const LanguageRules& rules) const {
    render(parts_, arguments, rules, std::nullopt, out);
}

// Tells whether `candidate` can replace this message with the same arguments. Both must use the
// same names, and the candidate may select only on names this message selects on. It may not print
// such a name either, since its value is a branch keyword and not a word to show. Plurals are not
// compared: `{n}` may become `{n, plural, ...}`.
bool Message::accepts(const Message& candidate) const {
    if (arguments_ != candidate.arguments_) return false;
    for (const auto& name : candidate.selects_)
        if (!selects_.contains(name)) return false;
    for (const auto& name : candidate.plain_)
        if (selects_.contains(name)) return false;
    return true;
}

// Text counts when all of it is an optional sign and decimal digits within 64 bits: "+7" gives 7,
// while "", "-", "7 " and "1.5" give nothing.
std::optional<std::int64_t> MessageArgument::integer() const {
    if (const auto* n = std::get_if<std::int64_t>(&value_)) return *n;
    const std::string& text = std::get<std::string>(value_);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return std::nullopt;
    // Accumulate the magnitude unsigned so the most negative value fits.
    std::uint64_t magnitude = 0;
    // The signed range reaches one further below zero: 2^63 is allowed after a minus, 2^63 - 1
    // otherwise.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the next step cannot pass `limit`. With the positive limit
        // 9223372036854775807 and 922337203685477580 read so far, a 7 still fits and an 8 is
        // refused.
        if (magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    // Negated while unsigned, because 2^63 has no positive signed form; the conversion then gives
    // the most negative value.
    if (negative) return static_cast<std::int64_t>(std::uint64_t{0} - magnitude);
    return static_cast<std::int64_t>(magnitude);
}

} // namespace brevora
