#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

namespace brevora {

// The value of one named argument of a message: text shown unchanged, or an integer shown with digit
// grouping. A string converts to a string value, an integer to a number value.
class MessageArgument {
public:
    MessageArgument(std::string text) : value_(std::move(text)) {}
    MessageArgument(const char* text) : value_(std::string(text)) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) MessageArgument(I n) : value_(clamped(n)) {}

    static MessageArgument string(std::string text) { return MessageArgument(std::move(text)); }
    static MessageArgument number(std::int64_t n) { return MessageArgument(n); }

    bool isNumber() const { return std::holds_alternative<std::int64_t>(value_); }
    // The text of a string value, else null.
    const std::string* text() const { return std::get_if<std::string>(&value_); }
    // A number's value; a string read strictly as an optionally signed decimal in the 64-bit range.
    std::optional<std::int64_t> integer() const;

    bool operator==(const MessageArgument&) const = default;

private:
    template <std::integral I> static std::int64_t clamped(I n) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t))
            if (n > static_cast<std::make_unsigned_t<std::int64_t>>(std::numeric_limits<std::int64_t>::max()))
                return std::numeric_limits<std::int64_t>::max();
        return static_cast<std::int64_t>(n);
    }

    std::variant<std::string, std::int64_t> value_;
};

// Arguments by name.
using MessageArguments = std::unordered_map<std::string, MessageArgument>;

} // namespace brevora
