/*
 * Splits an absolute URL into its parts and joins them again. Parsing checks the characters first,
 * then takes the scheme from the front, cuts the fragment and the query off the end and takes the
 * path, which leaves the authority to divide into user, port and host. Any failed check gives up
 * the whole text, and text() puts back the delimiters that parsing dropped.
 */
#include "BrevoraCore/Analytics/URLComponents.hpp"

#include <algorithm>
#include <charconv>

namespace brevora {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Printable ASCII other than the space, the quotation mark, "<", ">", "\", "^", "`", "{", "|", "}": what the
// path, query, fragment and user part of a URL may hold (percent escapes included).
bool isURLCharacter(char c) {
    // Bytes of a multi-byte UTF-8 character fail here either way: as a signed char they are
    // negative, as an unsigned one they are 0x80 or more.
    if (c <= ' ' || c >= 0x7F) return false;
    return std::string_view(R"("<>\^`{|})").find(c) == std::string_view::npos;
}

bool isHostCharacter(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

bool isValidHost(std::string_view host) {
    if (host.empty()) return true;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        const auto address = host.substr(1, host.size() - 2);
        return std::all_of(address.begin(), address.end(),
                           [](char c) { return isHexDigit(c) || c == ':' || c == '.'; });
    }
    return std::all_of(host.begin(), host.end(), isHostCharacter);
}

bool isValidPort(std::string_view port) {
    // Five digits at most always fit the number, so the conversion below cannot overflow and its
    // result needs no check. "70000" gets through here and fails the range.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit)) return false;
    unsigned number = 0;
    std::from_chars(port.data(), port.data() + port.size(), number);
    return number >= 1 && number <= 65535;
}

std::string lowercased(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return result;
}

} // namespace

std::optional<URLComponents> URLComponents::parse(std::string_view text) {
    if (!std::all_of(text.begin(), text.end(), [](char c) { return isURLCharacter(c) || c == '[' || c == ']'; }))
        return std::nullopt;

    URLComponents url;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text.front())) return std::nullopt;
    const auto scheme = text.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(),
                     [](char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; }))
        return std::nullopt;
    url.scheme = lowercased(scheme);
    auto rest = text.substr(colon + 1);
    if (!rest.starts_with("//")) return std::nullopt;
    rest.remove_prefix(2);

    // The fragment has to go before the query: in "a#b?c" the question mark belongs to the
    // fragment.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    // Without a slash the position is npos, so the authority takes all that remains and the path
    // stays empty.
    const auto slash = rest.find('/');
    auto authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) url.path = std::string(rest.substr(slash));

    // Taking the user off first keeps a colon inside it, as in "name:word@host", from being read
    // as the start of a port.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        url.user = std::string(authority.substr(0, at));
        authority = authority.substr(at + 1);
    }
    // A port follows the last colon that is not inside an IPv6 address's brackets.
    const auto portColon = authority.rfind(':');
    const auto bracket = authority.rfind(']');
    // In "[::1]:8080" the last colon follows the bracket and starts a port; in "[::1]" it comes
    // before the bracket, so there is none.
    if (portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket)) {
        const auto port = authority.substr(portColon + 1);
        if (!isValidPort(port)) return std::nullopt;
        url.port = std::string(port);
        authority = authority.substr(0, portColon);
    }
    if (!isValidHost(authority)) return std::nullopt;
    url.host = std::string(authority);
    // Brackets belong to an IPv6 host alone.
    for (const auto* part : {&url.user, &url.query, &url.fragment})
        if (*part && (*part)->find_first_of("[]") != std::string::npos) return std::nullopt;
    if (url.path.find_first_of("[]") != std::string::npos) return std::nullopt;
    return url;
}

// For a parsed URL this gives back the original text except for the scheme's letter case. An empty
// query still writes its "?".
std::string URLComponents::text() const {
    std::string result = scheme + "://";
    if (user) result += *user + "@";
    result += host;
    if (port) result += ":" + *port;
    result += path;
    if (query) result += "?" + *query;
    if (fragment) result += "#" + *fragment;
    return result;
}

} // namespace brevora
