/*
 * Splits a localized message at its "command" slot into the trimmed words before and after it.
 */
#include "BrevoraCore/CodexStep.hpp"

#include <string_view>

namespace brevora {

namespace {

std::string trimmed(const std::string& text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    // Text of white space alone ends here; with `first` at npos, the `substr` below would throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

CodexStep::CodexStep(int number, const std::vector<MessageSegment>& segments, std::string command)
    : number(number), command(std::move(command)) {
    bool pastSlot = false;
    for (const auto& segment : segments) {
        if (segment.kind == MessageSegment::Kind::slot && segment.value == "command") {
            pastSlot = true;
            continue;
        }
        // Slots of other names are dropped, while text around them still joins the current side.
        if (segment.kind != MessageSegment::Kind::text) continue;
        (pastSlot ? after : before) += segment.value;
    }
    before = trimmed(before);
    after = trimmed(after);
}

} // namespace brevora
