#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevora {

// The process environment as the gallery runs read it, taken once at their start.
using GalleryEnvironment = std::map<std::string, std::string>;

// What the single-overlay gallery run reads from its environment. Pure; nothing here needs a toolkit.
namespace GalleryOptions {

inline constexpr const char* defaultStates = "counting:12";
inline constexpr const char* defaultSize = "1470x956";
inline constexpr const char* defaultExercise = "push-up-desk";
inline constexpr int defaultCount = 2;
// A side larger than this is refused like a piece that is no number: it would only allocate gigabytes.
inline constexpr double largestSide = 16384;

// One requested state: its name and the time to add once it is staged.
struct State {
    std::string name = "counting";
    std::int64_t extraMilliseconds = 0;

    friend bool operator==(const State&, const State&) = default;
};

struct Size {
    double width = 1470;
    double height = 956;

    friend bool operator==(const Size&, const Size&) = default;
};

// Seconds as whole milliseconds, rounded half away from zero or cut toward zero; absent for a value that is no
// finite number or whose milliseconds do not fit 64 bits.
std::optional<std::int64_t> wholeMilliseconds(double seconds, bool truncate);

// The value split at ";", empty pieces dropped.
std::vector<std::string> states(std::string_view value);
// "name[:seconds[:ignored…]]", split at ":" with empty pieces dropped; an extra time that is no number, or no
// number a clock can hold, counts as 0.
State state(std::string_view text);
// Numbers split at "x": the first is the width, the last the height; pieces that are no finite positive number
// of at most `largestSide` are dropped, and with none left the default size holds.
Size size(std::string_view value);
// A decimal integer with an optional sign; anything else, or a value out of range, gives the default.
int count(const std::optional<std::string>& value);
// The gallery's render scale: the whole value as a finite positive number that keeps `largestPointSide` at most
// `largestSide` pixels; anything else, or no value, gives 1.
double scale(const std::optional<std::string>& value, double largestPointSide);
// The output path itself for a single state; for several, the path without its extension, then ".<index>.png".
std::string outputPath(const std::string& output, std::size_t index, std::size_t total);

} // namespace GalleryOptions

} // namespace brevora
