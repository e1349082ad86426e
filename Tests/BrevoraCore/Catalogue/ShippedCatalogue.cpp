/*
 * Reads the resource file on the first call and keeps the result; a load that throws is tried
 * again on the next call.
 */
#include "ShippedCatalogue.hpp"

#include "BrevoraCore/Support/ResourceDirectory.hpp"

namespace brevora::testing {

const Catalogue& shippedCatalogue() {
    static const Catalogue catalogue = Catalogue::load(resourceDirectory() / Catalogue::fileName);
    return catalogue;
}

} // namespace brevora::testing
