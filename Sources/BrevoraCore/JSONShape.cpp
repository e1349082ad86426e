#include "BrevoraCore/JSONShape.hpp"

#include <climits>
#include <string>

#include <nlohmann/json.hpp>

namespace brevora {

namespace {

// A decimal number as sign, significant digits and power of ten: "1.50e2", "150" and "150.0" are the same.
struct Decimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
    bool operator==(const Decimal&) const = default;
};

Decimal decimalOf(std::string_view text) {
    Decimal number;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        number.negative = true;
        ++i;
    }
    long long fraction = 0;
    bool inFraction = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
            continue;
        }
        if (inFraction) ++fraction;
        if (number.digits.empty() && text[i] == '0') continue;
        number.digits += text[i];
    }
    long long exponent = 0;
    if (i < text.size()) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        // Far beyond any double's range the exact figure no longer matters: it is held there.
        for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), LLONG_MAX / 100);
        if (negative) exponent = -exponent;
    }
    // Leading zeros of the fraction were dropped above, which the count of fraction digits already accounts for.
    number.exponent = exponent - fraction;
    while (!number.digits.empty() && number.digits.back() == '0') {
        number.digits.pop_back();
        ++number.exponent;
    }
    if (number.digits.empty()) number.exponent = 0;
    return number;
}

class ShapeReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit ShapeReader(std::size_t maxNesting) : maxNesting_(maxNesting) {}

    JSONShape shape;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    // Integers within 64 bits are kept exactly.
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t value, const string_t& text) override {
        // The library writes the shortest text that reads back as the same double, "null" for one out of range.
        if (decimalOf(nlohmann::json(value).dump()) != decimalOf(text)) shape.numbersExact = false;
        return true;
    }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        shape.wellFormed = false;
        return false;
    }

private:
    bool enter() {
        if (++depth_ <= maxNesting_) return true;
        shape.withinNesting = false;
        return false;
    }
    bool leave() {
        --depth_;
        return true;
    }

    std::size_t maxNesting_;
    std::size_t depth_ = 0;
};

} // namespace

JSONShape JSONShape::of(std::string_view text, std::size_t maxNesting) {
    ShapeReader reader(maxNesting);
    try {
        (void)nlohmann::json::sax_parse(text, &reader);
    } catch (const std::exception&) {
        reader.shape.wellFormed = false;
    }
    return reader.shape;
}

} // namespace brevora
