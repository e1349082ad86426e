#pragma once

#include "Brevora/Services/DescriptorWatch.hpp"

namespace brevora {

// Descriptor watches on the Qt event loop: a level-triggered read notifier per descriptor.
WatchDescriptor socketNotifierWatches();

} // namespace brevora
