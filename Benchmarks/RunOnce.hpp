#pragma once

#include <cstdlib>

// The tests run every benchmark program once with BREVORA_BENCH_ONCE set, to see it run to its end: each
// measurement takes one short round and no goal is checked. A run of its own measures in full.
namespace brevora::bench {

inline bool once() { return std::getenv("BREVORA_BENCH_ONCE") != nullptr; }

// A least time of a benchmark's own, and almost none in the run once.
inline double minTime(double seconds) { return once() ? 1e-9 : seconds; }

// A number of rounds, and one in the run once.
inline int rounds(int count) { return once() ? 1 : count; }

} // namespace brevora::bench
