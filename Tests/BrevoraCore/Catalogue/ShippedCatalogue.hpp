#pragma once

#include "BrevoraCore/Catalogue/Catalogue.hpp"

namespace brevora::testing {

// The library as the build ships it, loaded once through the catalogue.
const Catalogue& shippedCatalogue();

} // namespace brevora::testing
