// Drives the hook command with arbitrary payload bytes, arguments and environment. Layout of the input:
// a flags byte, then NUL-separated fields: the payload, the arguments, then the environment after an empty
// field. Every event the command produces must survive the datagram unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/HookCommand.hpp"
#include "BrevoraCore/HookPayload.hpp"

using namespace brevora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t flags = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string> fields;
    std::size_t start = 0;
    // With `<=`, a `rest` that is empty or ends in NUL still yields a last empty field, so
    // `fields[0]` exists even when only the flags byte came. `p\0a\0\0K=V` splits into `p`, `a`,
    // an empty field and `K=V`: payload `p`, argument `a`, and `K` set to `V`.
    while (start <= rest.size()) {
        const auto end = rest.find('\0', start);
        fields.emplace_back(rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const std::string& payload = fields[0];
    std::vector<std::string> arguments;
    Environment environment;
    bool inEnvironment = false;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        // Only the first empty field after the payload divides; later ones become entries with an
        // empty name. No argument built here is ever empty.
        if (fields[i].empty() && !inEnvironment) {
            inEnvironment = true;
            continue;
        }
        if (!inEnvironment) {
            arguments.push_back(fields[i]);
        } else {
            const auto equals = fields[i].find('=');
            // The cut is at the first `=`: `A=B=C` sets `A` to `B=C`, and a field without one
            // becomes a name with an empty value.
            environment[fields[i].substr(0, equals)] = equals == std::string::npos ? "" : fields[i].substr(equals + 1);
        }
    }

    int ownCalls = 0, offCalls = 0, saltCalls = 0;
    const auto outcome = HookCommand::run(
        arguments, environment, HookPayload::parse(payload),
        [&](Agent) {
            ++ownCalls;
            return (flags & 1) != 0;
        },
        [&] {
            ++offCalls;
            return (flags & 2) != 0;
        },
        [&]() -> std::optional<std::vector<std::uint8_t>> {
            ++saltCalls;
            // Flag 4 is tested before flag 8: flags 12 gives no salt, flags 8 gives 15 bytes and
            // flags 0 gives 16.
            if (flags & 4) return std::nullopt;
            return std::vector<std::uint8_t>((flags & 8) ? 15 : 16, static_cast<std::uint8_t>(flags));
        });
    if (ownCalls > 1 || offCalls > 1 || saltCalls > 1) std::abort();
    if (!outcome.standardOutput.empty() && outcome.standardOutput != HookCommand::cursorContinue) std::abort();
    if (outcome.event) {
        if (outcome.event->session.size() > HookEvent::maxSessionBytes) std::abort();
        const auto datagram = outcome.event->encoded();
        // A failed decode compares unequal to the event, so it aborts just as a changed one does.
        if (!datagram || HookEvent::decoded(*datagram) != outcome.event) std::abort();
    }
    (void)HookEvent::decoded(payload);
    return 0;
}
