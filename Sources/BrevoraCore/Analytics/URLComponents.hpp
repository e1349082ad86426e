#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevora {

// The parts of an absolute URL with an authority ("scheme://user@host:port/path?query#fragment"), as far as the
// analytics endpoint needs them. A part that the text leaves out is absent; "?" with nothing after it is an
// empty query, not a missing one.
struct URLComponents {
    // In lower case, as schemes compare.
    std::string scheme;
    std::optional<std::string> user;
    std::string host;
    std::optional<std::string> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // Absent for a text that is not such a URL: no scheme, no "//", a character that no URL may hold, a host of
    // other characters than ASCII letters, digits, "-", ".", "_" and "~" (or a bracketed IPv6 address), a port
    // that is not a number from 1 to 65535.
    static std::optional<URLComponents> parse(std::string_view text);

    std::string text() const;

    friend bool operator==(const URLComponents&, const URLComponents&) = default;
};

} // namespace brevora
