#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace brevora {

// The environment the programs of the user's session start with: this process's own, and what systemd's
// environment.d files give the session, which a program started before they changed does not see yet.
struct SessionEnvironment {
    using Variables = std::map<std::string, std::string>;

    // The environment.d folders, the one that wins a file name first: the user's own under $XDG_CONFIG_HOME
    // (else ~/.config), then /etc, /run, /usr/local/lib and /usr/lib.
    static std::vector<std::filesystem::path> folders(const Variables& process, const std::filesystem::path& home);

    // `process` with what the "*.conf" files of `folders` set: files taken once by name, from the first folder
    // holding that name, and read in name order; "$NAME", "${NAME}", "${NAME:-default}" and "${NAME:+other}"
    // expanded as each line is read. A variable `process` sets keeps its value.
    static Variables read(const Variables& process, const std::vector<std::filesystem::path>& folders);

    static Variables ofProcess();

    // Read afresh at every call: a file edited meanwhile counts.
    static Variables current(const std::filesystem::path& home);
};

} // namespace brevora
