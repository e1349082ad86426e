// Arbitrary bytes as a message text: it parses or fails cleanly, and a parsed message renders with arguments
// of every kind in every language, also split at slots.
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Localization/Message.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brevora;
    if (size == 0) return 0;
    static const char* languages[] = {"en", "es", "de", "fr", "pt", "it", "ca"};
    static const std::int64_t numbers[] = {0,  1,       2,  3,
                                           11, 1000000, -1, std::numeric_limits<std::int64_t>::min()};
    const std::uint8_t control = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    Message message;
    try {
        message = Message(text);
    } catch (const MessageFormatError& error) {
        if (error.offset < 0) __builtin_trap();
        return 0;
    }

    // Each argument gets a number, an integer text, a plain word or nothing, chosen by its position.
    MessageArguments arguments;
    std::size_t i = 0;
    for (const auto& name : message.arguments()) {
        switch ((control + i) % 4) {
        case 0:
            arguments.emplace(name, numbers[(control + i) % 8]);
            break;
        case 1:
            arguments.emplace(name, "+12");
            break;
        case 2:
            arguments.emplace(name, name);
            break;
        default:
            break;
        }
        ++i;
    }
    const LanguageRules rules(languages[control % 7]);
    (void)message.format(arguments, rules);
    (void)message.accepts(message);

    const Localization localization(languages[control % 7], {{"k", message}});
    std::vector<std::string> slots;
    for (const auto& name : message.arguments())
        if (slots.size() < 3) slots.push_back(name);
    (void)localization.segments("k", arguments, slots);
    return 0;
}
