#pragma once

#include <optional>
#include <string>

namespace brevora {

// What the onboarding window's bottom row holds for the page and state shown: a chrome pill on each side, the
// primary pill (or a quiet one beside it) in the centre, and a fine-print line above.
struct OnboardingActionSpec {
    enum class Left { none, back, lookAgain };
    enum class Right { none, notNow };

    struct Centre {
        enum class Kind { primary, pair, empty };

        Kind kind = Kind::empty;
        // `primary`: the pill's title; `pair`: the primary title beside the optional quiet one.
        std::string title{};
        bool enabled = true;
        std::optional<std::string> quiet{};

        static Centre primary(std::string title, bool enabled) {
            return {.kind = Kind::primary, .title = std::move(title), .enabled = enabled};
        }
        static Centre pair(std::optional<std::string> quiet, std::string primary) {
            return {.kind = Kind::pair, .title = std::move(primary), .quiet = std::move(quiet)};
        }
        static Centre empty() { return {}; }

        // Keys the slot's transitions: a new title makes a new slot, enabling or disabling keeps it.
        std::string identity() const;

        friend bool operator==(const Centre&, const Centre&) = default;
    };

    struct Fine {
        enum class Kind { none, text, connectChange, headsUp };

        Kind kind = Kind::none;
        std::string text{};

        static Fine none() { return {}; }
        static Fine line(std::string text) { return {.kind = Kind::text, .text = std::move(text)}; }
        static Fine connectChange() { return {.kind = Kind::connectChange}; }
        static Fine headsUp() { return {.kind = Kind::headsUp}; }

        friend bool operator==(const Fine&, const Fine&) = default;
    };

    Left left = Left::none;
    Centre centre{};
    Right right = Right::none;
    Fine fine{};
    // The pills are hidden and do not react.
    bool hidden = false;

    friend bool operator==(const OnboardingActionSpec&, const OnboardingActionSpec&) = default;
};

} // namespace brevora
