#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "BrevoraCore/Catalogue/Catalogue.hpp"

namespace brevora {

// The shipped library from the resources folder, in the in-app language. Without a resources folder there is no
// catalogue; an unreadable library leaves it off with one logged line.
std::optional<Catalogue> loadCatalogue(const std::optional<std::filesystem::path>& resources,
                                       const std::string& language);

// The catalogue in `language` from its translation file beside the library. English reads no file; an unreadable
// translation keeps the English catalogue. Each failure, and a report that is not clean, is logged once.
Catalogue localizedCatalogue(const Catalogue& english, const std::filesystem::path& resources,
                             const std::string& language);

} // namespace brevora
