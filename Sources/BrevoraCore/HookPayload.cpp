#include "BrevoraCore/HookPayload.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "BrevoraCore/HookEventParser.hpp"

namespace brevora {

namespace {

using json = nlohmann::json;

// Bytes a string's fast scan takes as they are: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> plainBytes = [] {
    std::array<bool, 256> plain{};
    for (int byte = 0x20; byte < 0x80; ++byte) plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    return plain;
}();

// The grammar and the conversions of RFC 8259 as nlohmann-json 3.11 applies them: a leading byte order mark is
// skipped, a NUL byte after the value ends the text, strings hold strict UTF-8, a lone surrogate escape is an error, integers are 64-bit signed (negative)
// or unsigned (not negative) and otherwise doubles, a number beyond a double's range is an error, and the last of
// two equal keys wins. Unlike that parser it refuses nesting past HookPayload::maxNesting. The differential tests
// and the fuzz target hold it to that parser.
class Parser {
public:
    Parser(std::string_view bytes, std::size_t keep)
        : next_(reinterpret_cast<const unsigned char*>(bytes.data())), end_(next_ + bytes.size()), keep_(keep) {}

    json document() {
        if (!byteOrderMark()) return failed();
        json root;
        // Open arrays and objects, innermost last: nesting takes heap, never stack.
        std::vector<json*> open;
        json* slot = &root;
        for (;;) {
            skipSpace();
            if (next_ == end_) return failed();
            const unsigned char byte = *next_;
            bool opened = false;
            if (byte == '{' || byte == '[') {
                // Refused here, so that what was built before stays within the limit too.
                if (open.size() == HookPayload::maxNesting) return failed();
                ++next_;
                *slot = byte == '{' ? json::object() : json::array();
                open.push_back(slot);
                opened = true;
            } else if (!scalar(*slot)) {
                return failed();
            }
            // After a value: close what ends here, then find the next value's place.
            for (bool first = opened;; first = false) {
                if (open.empty()) {
                    skipSpace();
                    // A NUL byte ends the text there, as it does for the general parser.
                    if (next_ != end_ && *next_ != '\0') return failed();
                    return root;
                }
                json& container = *open.back();
                skipSpace();
                if (next_ == end_) return failed();
                const unsigned char closer = container.is_object() ? '}' : ']';
                if (*next_ == closer && (first || !container.empty())) {
                    ++next_;
                    open.pop_back();
                    continue;
                }
                if (!first) {
                    if (*next_ != ',') return failed();
                    ++next_;
                    skipSpace();
                }
                if (container.is_array()) {
                    container.push_back(json());
                    slot = &container.back();
                } else {
                    std::string key;
                    if (next_ == end_ || *next_ != '"' || !string(key)) return failed();
                    skipSpace();
                    if (next_ == end_ || *next_ != ':') return failed();
                    ++next_;
                    // The last of equal keys wins, as in the general parser.
                    slot = &container[key];
                }
                break;
            }
        }
    }

    // The top level of an object cut short: its members up to the cut whose values are scalars, strings kept
    // whole within keep_ bytes. A member whose value is an array, an object or a longer string is passed over
    // unread; the first member the cut reaches ends the scan. Not an object: discarded.
    json topLevel() {
        if (!byteOrderMark()) return failed();
        skipSpace();
        if (next_ == end_ || *next_ != '{') return failed();
        ++next_;
        json members = json::object();
        for (bool first = true;; first = false) {
            skipSpace();
            if (!first) {
                if (next_ == end_ || *next_ != ',') return members;
                ++next_;
                skipSpace();
            }
            cut_ = false;
            std::string key;
            if (next_ == end_ || *next_ != '"' || !string(key)) return members;
            skipSpace();
            if (next_ == end_ || *next_ != ':') return members;
            ++next_;
            skipSpace();
            if (next_ == end_) return members;
            if (*next_ == '{' || *next_ == '[') {
                if (!passNested()) return members;
                continue;
            }
            json value;
            if (!scalar(value)) return members;
            if (!cut_) members[key] = std::move(value);
        }
    }

private:
    static json failed() { return json(json::value_t::discarded); }

    // Past a leading byte order mark; false for a broken one.
    bool byteOrderMark() {
        if (end_ - next_ < 1 || *next_ != 0xEF) return true;
        if (end_ - next_ < 3 || next_[1] != 0xBB || next_[2] != 0xBF) return false;
        next_ += 3;
        return true;
    }

    // Past an array or an object by its brackets alone, strings passed over whole; false when the text ends first.
    bool passNested() {
        std::size_t depth = 0;
        while (next_ != end_) {
            const unsigned char byte = *next_++;
            if (byte == '"') {
                next_ = closingQuote(next_);
                if (next_ == end_) return false;
                ++next_;
            } else if (byte == '{' || byte == '[') {
                ++depth;
            } else if ((byte == '}' || byte == ']') && --depth == 0) {
                return true;
            }
        }
        return false;
    }

    void skipSpace() {
        while (next_ != end_ && (*next_ == ' ' || *next_ == '\t' || *next_ == '\n' || *next_ == '\r')) ++next_;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - next_) < word.size()) return false;
        for (std::size_t index = 0; index < word.size(); ++index)
            if (next_[index] != static_cast<unsigned char>(word[index])) return false;
        next_ += word.size();
        return true;
    }

    bool scalar(json& value) {
        switch (*next_) {
        case '"': {
            std::string text;
            if (!string(text)) return false;
            value = std::move(text);
            return true;
        }
        case 't': value = true; return literal("true");
        case 'f': value = false; return literal("false");
        case 'n': value = nullptr; return literal("null");
        default: return number(value);
        }
    }

    static bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

    bool number(json& value) {
        const unsigned char* start = next_;
        const unsigned char* cursor = next_;
        const bool negative = cursor != end_ && *cursor == '-';
        if (negative) ++cursor;
        if (cursor == end_ || !isDigit(*cursor)) return false;
        if (*cursor == '0') {
            ++cursor;
        } else {
            while (cursor != end_ && isDigit(*cursor)) ++cursor;
        }
        bool integral = true;
        if (cursor != end_ && *cursor == '.') {
            integral = false;
            ++cursor;
            if (cursor == end_ || !isDigit(*cursor)) return false;
            while (cursor != end_ && isDigit(*cursor)) ++cursor;
        }
        if (cursor != end_ && (*cursor == 'e' || *cursor == 'E')) {
            integral = false;
            ++cursor;
            if (cursor != end_ && (*cursor == '+' || *cursor == '-')) ++cursor;
            if (cursor == end_ || !isDigit(*cursor)) return false;
            while (cursor != end_ && isDigit(*cursor)) ++cursor;
        }
        next_ = cursor;
        const char* first = reinterpret_cast<const char*>(start);
        const char* last = reinterpret_cast<const char*>(cursor);
        if (integral) {
            if (negative) {
                std::int64_t integer = 0;
                if (std::from_chars(first, last, integer).ec == std::errc()) {
                    value = integer;
                    return true;
                }
            } else {
                std::uint64_t integer = 0;
                if (std::from_chars(first, last, integer).ec == std::errc()) {
                    value = integer;
                    return true;
                }
            }
        }
        // Out of range as an integer, or written as a fraction: a double, which must be finite.
        double real = 0;
        const auto error = std::from_chars(first, last, real).ec;
        if (error == std::errc::result_out_of_range) {
            // Underflow reads as the nearest value, overflow as infinity: strtod tells them apart.
            real = std::strtod(std::string(first, last).c_str(), nullptr);
        } else if (error != std::errc()) {
            return false;
        }
        if (!std::isfinite(real)) return false;
        value = real;
        return true;
    }

    int hexDigit(unsigned char byte) const {
        if (byte >= '0' && byte <= '9') return byte - '0';
        if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
        if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
        return -1;
    }

    // The four hex digits after "\u", or -1.
    int codeUnit() {
        if (end_ - next_ < 4) return -1;
        int unit = 0;
        for (int index = 0; index < 4; ++index) {
            const int digit = hexDigit(next_[index]);
            if (digit < 0) return -1;
            unit = unit * 16 + digit;
        }
        next_ += 4;
        return unit;
    }

    static void appendScalar(std::string& text, std::uint32_t scalar) {
        if (scalar < 0x80) {
            text.push_back(static_cast<char>(scalar));
        } else if (scalar < 0x800) {
            text.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
            text.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
        } else if (scalar < 0x10000) {
            text.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
            text.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
            text.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
        }
    }

    bool escape(std::string& text) {
        if (next_ == end_) return false;
        const unsigned char byte = *next_++;
        switch (byte) {
        case '"': text.push_back('"'); return true;
        case '\\': text.push_back('\\'); return true;
        case '/': text.push_back('/'); return true;
        case 'b': text.push_back('\b'); return true;
        case 'f': text.push_back('\f'); return true;
        case 'n': text.push_back('\n'); return true;
        case 'r': text.push_back('\r'); return true;
        case 't': text.push_back('\t'); return true;
        case 'u': break;
        default: return false;
        }
        const int unit = codeUnit();
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
        if (unit < 0xD800 || unit > 0xDBFF) {
            appendScalar(text, static_cast<std::uint32_t>(unit));
            return true;
        }
        // A high surrogate takes the low one that must follow it.
        if (end_ - next_ < 2 || next_[0] != '\\' || next_[1] != 'u') return false;
        next_ += 2;
        const int low = codeUnit();
        if (low < 0xDC00 || low > 0xDFFF) return false;
        appendScalar(text, 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) +
                               (static_cast<std::uint32_t>(low) - 0xDC00));
        return true;
    }

    // One UTF-8 sequence of two to four bytes, checked as RFC 3629 defines it, copied whole.
    bool multibyte(std::string& text) {
        const unsigned char lead = *next_;
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (end_ - next_ < length) return false;
        if (next_[1] < low || next_[1] > high) return false;
        for (int index = 2; index < length; ++index)
            if (next_[index] < 0x80 || next_[index] > 0xBF) return false;
        text.append(reinterpret_cast<const char*>(next_), static_cast<std::size_t>(length));
        next_ += length;
        return true;
    }

    // Past plain bytes, eight at a time where it can: a word with none of a quote, a backslash, a control byte
    // or a byte of 0x80 and above is plain throughout.
    void skipPlain() {
        constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
        const auto has = [](std::uint64_t word, std::uint64_t byte) {
            const std::uint64_t x = word ^ (ones * byte);
            return ((x - ones) & ~x & highs) != 0;
        };
        while (end_ - next_ >= 8) {
            std::uint64_t word;
            std::memcpy(&word, next_, sizeof word);
            const bool control = ((word - ones * 0x20) & ~word & highs) != 0;
            if ((word & highs) != 0 || control || has(word, '"') || has(word, '\\')) break;
            next_ += 8;
        }
        while (next_ != end_ && plainBytes[*next_]) ++next_;
    }

    // Where the string that starts here ends: its closing quote, or the end of the text. Escaped bytes are
    // passed over unread; a capacity to reserve, not a check.
    const unsigned char* closingQuote(const unsigned char* from) const {
        while (from != end_) {
            if (*from == '"') return from;
            if (*from == '\\' && end_ - from < 2) return end_;
            from += *from == '\\' ? 2 : 1;
        }
        return end_;
    }

    // A string from its opening quote; the text, unescaped, goes into `text`, of which at most keep_ bytes are
    // kept (cut on a character's boundary) while the rest is still checked.
    bool string(std::string& text) {
        ++next_;
        const unsigned char* const start = next_;
        skipPlain();
        if (next_ != end_ && *next_ == '"') {
            // The usual string, plain throughout: copied once.
            const auto length = static_cast<std::size_t>(next_ - start);
            text.assign(reinterpret_cast<const char*>(start), std::min(length, keep_));
            cut_ = cut_ || length > keep_;
            ++next_;
            return true;
        }
        // Unescaping only shortens it: the text between the quotes bounds what it needs.
        // Past the cut an escape or a character may add a few bytes before they are dropped again.
        text.reserve(std::min(static_cast<std::size_t>(closingQuote(next_) - start), std::max(keep_, keep_ + 4)));
        text.clear();
        bool cut = false;
        const auto kept = [&] {
            if (text.size() <= keep_) return;
            text.resize(keep_);
            cut = true;
        };
        for (const unsigned char* run = start;; run = next_) {
            skipPlain();
            const auto length = static_cast<std::size_t>(next_ - run), room = keep_ - text.size();
            text.append(reinterpret_cast<const char*>(run), std::min(length, room));
            cut = cut || length > room;
            if (next_ == end_) return false;
            const unsigned char byte = *next_;
            if (byte == '"') {
                ++next_;
                if (cut) keepWholeCharacters(text);
                cut_ = cut_ || cut;
                return true;
            }
            if (byte == '\\') {
                ++next_;
                if (!escape(text)) return false;
            } else if (byte < 0x20 || !multibyte(text)) {
                return false;
            }
            kept();
        }
    }

    // Drops a character the cut left without its last bytes.
    static void keepWholeCharacters(std::string& text) {
        std::size_t lead = text.size();
        while (lead > 0 && text.size() - lead < 4 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead == 0) return;
        const auto byte = static_cast<unsigned char>(text[lead - 1]);
        const std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        if (lead - 1 + length > text.size()) text.resize(lead - 1);
    }

    const unsigned char* next_;
    const unsigned char* const end_;
    const std::size_t keep_;
    // A string since this was last cleared was cut at keep_.
    bool cut_ = false;
};

// A payload past the bound, read from what the bound kept: its short top-level members, which carry the event's
// name and its session ahead of a prompt long enough to pass the bound. Without a session it is nothing: an event
// of a made-up session would start a turn that the agent's real session never ends.
json pastTheBound(std::string_view bytes) {
    json members = Parser(bytes, HookPayload::scannedStringBytes).topLevel();
    if (!members.is_object()) return members;
    for (const char* key : HookEventParser::sessionKeys)
        if (const auto found = members.find(key); found != members.end() && found->is_string()) return members;
    return json(json::value_t::discarded);
}

} // namespace

json HookPayload::parse(std::string_view bytes, std::size_t keptStringBytes) {
    return Parser(bytes, keptStringBytes).document();
}

json HookPayload::read(int descriptor) {
    // Reserved whole but given pages only as bytes arrive, so the payload is read in place, never copied to grow.
    // Past the bound what is dropped goes to pages of its own after the kept bytes, which are scanned afterwards.
    const std::size_t capacity = maxBytes + 1, dropped = std::size_t{1} << 20;
    void* const region =
        ::mmap(nullptr, capacity + dropped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return json(json::value_t::discarded);
    // In large pages where the system offers them: a long payload then costs a few page faults, not thousands.
    (void)::madvise(region, capacity + dropped, MADV_HUGEPAGE);
    char* const bytes = static_cast<char*>(region);
    std::size_t filled = 0, total = 0;
    bool over = false;
    while (total < maxReadBytes) {
        const std::size_t room = over ? std::min(dropped, maxReadBytes - total) : capacity - filled;
        const ssize_t count = ::read(descriptor, over ? bytes + capacity : bytes + filled, room);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        total += static_cast<std::size_t>(count);
        if (over) continue;
        filled += static_cast<std::size_t>(count);
        over = filled > maxBytes;
    }
    const std::string_view kept(bytes, filled);
    json document = over ? pastTheBound(kept) : parse(kept, keptStringBytes);
    ::munmap(region, capacity + dropped);
    return document;
}

} // namespace brevora
