/*
 * Finds the user's home folder from $HOME or, failing that, from the text of a password file. The
 * overload without arguments gathers the process's own inputs and leaves the password lookup to
 * the other. Both accept a candidate only through usableHome, so an unusable value ends in an
 * absent result.
 */
#include "BrevoraCore/Support/HomeDirectory.hpp"

#include <charconv>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "BrevoraCore/Support/WholeFile.hpp"

namespace brevora {

namespace {

std::optional<std::filesystem::path> usableHome(std::string_view text) {
    // A relative home would put the support folder under whatever folder the program was started in.
    if (text.empty() || text.front() != '/') return std::nullopt;
    return std::filesystem::path(std::string(text));
}

// The home field of the first line "name:password:uid:gid:gecos:home:shell" whose uid is `userID`.
std::optional<std::string_view> homeField(std::string_view passwordFile, unsigned userID) {
    while (!passwordFile.empty()) {
        const auto end = passwordFile.find('\n');
        std::string_view line = passwordFile.substr(0, end);
        // Without a closing newline the last line takes all the text that is left, and the empty
        // remainder ends the loop.
        passwordFile = end == std::string_view::npos ? std::string_view{} : passwordFile.substr(end + 1);

        std::string_view fields[7];
        std::size_t count = 0;
        while (count < 7) {
            const auto colon = line.find(':');
            fields[count++] = line.substr(0, colon);
            if (colon == std::string_view::npos) break;
            line.remove_prefix(colon + 1);
        }
        if (count < 6) continue;

        const auto uidText = fields[2];
        unsigned uid = 0;
        const auto [rest, error] = std::from_chars(uidText.data(), uidText.data() + uidText.size(), uid);
        // The number must fill the field: "10x" parses as 10 but stops before the x, so the line
        // is passed over.
        if (error != std::errc() || rest != uidText.data() + uidText.size() || uidText.empty()) continue;
        if (uid == userID) return fields[5];
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> homeDirectory(const char* homeVariable, std::string_view passwordFile,
                                                   unsigned userID) {
    if (homeVariable != nullptr) {
        if (auto home = usableHome(homeVariable)) return home;
    }
    // The first entry with this uid decides: if its home is relative, the result is absent and no
    // later entry is tried.
    if (const auto field = homeField(passwordFile, userID)) return usableHome(*field);
    return std::nullopt;
}

std::optional<std::filesystem::path> homeDirectory() {
    const char* variable = std::getenv("HOME");
    if (variable != nullptr) {
        if (auto home = usableHome(variable)) return home;
    }
    const auto passwordFile = readWholeFile("/etc/passwd");
    // $HOME was already refused above, hence null; absent file text becomes empty text, which
    // holds no entry.
    return homeDirectory(nullptr, passwordFile.value_or(std::string()), static_cast<unsigned>(::getuid()));
}

} // namespace brevora
