#pragma once

namespace brevora::FreedMemory {

// Hands the pages the allocator keeps free back to the system. glibc holds freed memory for reuse, whole pages
// amid its heap included, so a window's pictures of many megabytes would stay resident after it is gone. Costs a
// pass over the allocator's free lists: for after such a window, not for every frame.
void giveBack();

} // namespace brevora::FreedMemory
