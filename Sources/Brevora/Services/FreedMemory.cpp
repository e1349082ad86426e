/*
 * Asks glibc to release free heap memory; elsewhere does nothing.
 */
#include "Brevora/Services/FreedMemory.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace brevora::FreedMemory {

void giveBack() {
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

} // namespace brevora::FreedMemory
