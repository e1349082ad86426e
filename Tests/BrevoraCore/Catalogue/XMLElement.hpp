#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace brevora::testing {

// One element of a strictly read XML document: no DOCTYPE, no processing instructions other than the XML
// declaration, every tag closed in order, every attribute quoted and given once, only the five predefined and
// numeric character references.
struct XMLElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<XMLElement> children;
    std::string text;

    // Throws std::runtime_error naming the offset of the first fault.
    static XMLElement parse(const std::string& document);

    // This element and all below it, depth first.
    std::vector<const XMLElement*> all() const;
};

} // namespace brevora::testing
