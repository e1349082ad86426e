#pragma once

#include <cstdint>
#include <string>

// Prompt texts for the model's benchmarks: `count` words drawn from a small coding vocabulary by a fixed linear
// congruential sequence, so that every run sketches the same prompts.
namespace brevora::bench {

inline std::string promptText(std::uint32_t seed, int count) {
    static const char* const words[] = {"fix",    "the",    "test",   "parser", "add",    "a",      "flag",
                                        "for",    "json",   "output", "why",    "does",   "build",  "fail",
                                        "rename", "module", "docs",   "update", "explain", "this"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        text += words[(seed >> 16) % 20];
        text += ' ';
    }
    return text;
}

} // namespace brevora::bench
