#pragma once

#include "BrevoraCore/Glossary/Kit.hpp"

namespace brevora {

// The careful-with summaries depend on the fixed catalogue and the user's kit alone, so the kit keys their cache.
struct CarefulKey {
    Kit kit;

    friend bool operator==(const CarefulKey&, const CarefulKey&) = default;
};

} // namespace brevora
