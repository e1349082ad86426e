#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

namespace brevora::ExerciseAssets {

// The side of a still figure as drawn before it is scaled into its square.
inline constexpr int stillSide = 480;

// The shipped figures: one animated `figure.svg` and one `figure-still.svg` each.
std::optional<std::filesystem::path> directory();

// The animated figure's SVG text; absent when the file is missing, unreadable or not UTF-8.
std::optional<std::string> animatedSVG(const std::string& figure,
                                       const std::optional<std::filesystem::path>& folder = directory());

// The still figure drawn at `stillSide` pixels square as a template: its shape alone, in the overlay's primary
// colour, whatever colours the file gives it. Absent when it cannot be read.
std::optional<QImage> still(const std::string& figure,
                            const std::optional<std::filesystem::path>& folder = directory());

// The text with white as the root element's current colour: the figures stroke in `currentColor`, which the SVG
// renderer otherwise takes for black.
std::string inWhite(const std::string& svg);

} // namespace brevora::ExerciseAssets
