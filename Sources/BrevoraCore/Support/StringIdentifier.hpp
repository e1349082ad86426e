#pragma once

#include <concepts>
#include <string>

namespace brevora {

// A distinct type around one string, such as the exercise library's identifiers: stored as that string, and
// never made from a plain string implicitly. The readers and writers below the library know identifiers only
// by this shape.
template <class T>
concept StringIdentifier = std::same_as<decltype(T::rawValue), std::string> && std::constructible_from<T, std::string> &&
                           !std::convertible_to<std::string, T>;

} // namespace brevora
