#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace brevora::Log {

enum class Level { debug, info, notice, warning, error };

// The identity under which every line reaches the system log.
inline constexpr const char* identity = "app.brevora.mac";

// The longest line written, in bytes; longer messages are cut at a character boundary.
inline constexpr std::size_t maximumLineLength = 400;

// One short line about a failure or a notable event. Names, paths and error texts are fine; prompt text
// never goes here.
void error(std::string_view message);
// Something the user should know went wrong, though it was handled and they were told.
void warning(std::string_view message);
// An ordinary condition worth a line, such as a desktop without a service the application would use.
void notice(std::string_view message);
void info(std::string_view message);
// Routine traces, such as each hook event received; the system log keeps them only when asked to.
void debug(std::string_view message);

// Where lines go: the system log, unless a sink is set (tests capture lines this way). An empty sink
// restores the system log.
using Sink = std::function<void(Level, const std::string& line)>;
void setSink(Sink sink);

// The message as written: control characters (line breaks too) become spaces, the length is capped.
std::string oneLine(std::string_view message);

} // namespace brevora::Log
