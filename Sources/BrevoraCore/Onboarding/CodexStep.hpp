#pragma once

#include <string>

namespace brevora::OnboardingCopy::TryOne {

// One numbered step of trusting our hooks in Codex, with the command the user types set apart from the
// words around it.
struct CodexStep {
    int number = 0;
    std::string before;
    std::string command;
    std::string after;

    // The parts that are not empty, one space between them.
    std::string text() const;

    friend bool operator==(const CodexStep&, const CodexStep&) = default;
};

} // namespace brevora::OnboardingCopy::TryOne
