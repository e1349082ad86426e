#pragma once

#include <cstddef>
#include <limits>
#include <string_view>

#include <nlohmann/json.hpp>

namespace brevora {

// An agent's hook payload as the hook tool takes it: read once, with a bound, and parsed once. Every step of the
// hook road (routing, the event's parsing, the prompt's features, Cursor's reply) reads the one document.
struct HookPayload {
    // Far above any real payload. The largest context window an agent offers holds about a million tokens, some
    // 4 MB of text; a payload carries one prompt, escaped as JSON (a line break takes two bytes), beside a few
    // short members. A stream without end, or a payload past this, costs a bounded read and no parse at all.
    static constexpr std::size_t maxBytes = std::size_t{16} << 20;
    // Past maxBytes the rest is still read, and dropped, up to this many bytes in all, so that an agent that wrote
    // more never meets a closed pipe; then reading stops, which ends an endless stream such as /dev/zero.
    static constexpr std::size_t maxReadBytes = std::size_t{64} << 20;
    // The most of any one string the hook tool keeps, far above what any step reads of one (a prompt's features
    // read its first 100,000 bytes): a longer string is still checked to its end, but its text is cut there.
    static constexpr std::size_t keptStringBytes = std::size_t{1} << 20;
    // The deepest an array or object may lie, as deep as an agent's own hook file may nest. A payload nests a few
    // levels (a tool's input, its arguments, a list in those); each level built costs some 70 bytes, so brackets
    // by the million, within maxBytes, would cost the tool a gigabyte. One level past this and it is refused.
    static constexpr std::size_t maxNesting = 512;

    // The bytes as JSON: the same document nlohmann::json::parse gives, or a discarded value where it fails or
    // where the text nests deeper than maxNesting, which it stops at the first bracket too deep, before it has
    // built more than maxNesting levels. Written for the hook tool's one parse of up to maxBytes: it scans a long
    // string at memory speed, where the general parser takes a few seconds for a 10 MB prompt on a loaded machine
    // while Cursor waits. Never throws but for memory; nesting takes no stack.
    // Of each string (member names too) at most `keep` bytes are kept, cut on a character's boundary.
    static nlohmann::json parse(std::string_view bytes, std::size_t keep = std::numeric_limits<std::size_t>::max());

    // Past maxBytes, the longest string value the scan of the payload's top level keeps: far above a session
    // identifier, an event's name or a folder's path.
    static constexpr std::size_t scannedStringBytes = std::size_t{4} << 10;

    // Reads `descriptor` to its end, or to the bounds, and parses what it read, keeping keptStringBytes of a
    // string. A payload over maxBytes is not parsed whole: the first maxBytes are scanned for the top level's
    // members whose values are scalars or strings of at most scannedStringBytes (the event's name, its session),
    // and the payload reads as those members, without the prompt that made it so long. Without a member naming
    // the session it is discarded: no event is sent for a session nobody knows.
    static nlohmann::json read(int descriptor);
};

} // namespace brevora
