#pragma once

#include "OnboardingWalk.hpp"

namespace brevora::testing {

// The scripted walk through every page and branch of the first-run window: the connect page, the try-one page, then
// the choice pages to the end, from a model saved on the try-one page. The core's transcript test and the view's
// replay run the same script.
void walkEveryPage(OnboardingWalk& walk);

} // namespace brevora::testing
