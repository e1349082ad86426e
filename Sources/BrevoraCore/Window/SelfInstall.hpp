#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BrevoraCore/Support/NamedEnum.hpp"
#include "BrevoraCore/Window/BuildNumber.hpp"

// What a copy running from a temporary place does to get installed, decided from plain values: the caller
// gathers the facts from the file system and carries the plan out. Paths are plain strings whose links the
// caller has resolved; every test on them is a case-sensitive string test.
namespace brevora::SelfInstall {

// An installed copy is the program's tree, the folder holding "bin/brevora" and "share/brevora".
enum class Destination {
    applications,     // "/opt/Brevora", for every user
    userApplications, // "~/.local/opt/Brevora", for this user alone
};

// What one destination folder holds.
struct Folder {
    // A readable build means a copy is there, whatever `hasCopy` says.
    Folder(bool hasCopy, std::optional<BuildNumber> build, bool writable)
        : hasCopy(hasCopy || build.has_value()), build(std::move(build)), writable(writable) {}

    bool hasCopy;
    std::optional<BuildNumber> build;
    // The folder can receive a copy.
    bool writable;

    friend bool operator==(const Folder&, const Folder&) = default;
};

struct Plan {
    enum class Kind {
        copy,            // copy the running tree to the destination, replacing what is there
        openInstalled,   // the copy there is as new as this one or newer: open it instead
        clearQuarantine, // this copy is the one installed there, run from a temporary view: reopen it
        cannotInstall,   // the user must move the application by hand into the destination's folder
    };
    Kind kind;
    Destination destination;

    friend bool operator==(const Plan&, const Plan&) = default;
};

// The installed tree's folder name.
inline constexpr std::string_view appName = "Brevora";
// Given to the copy that the self-install opens.
inline constexpr std::array<std::string_view, 2> justInstalledArguments{"-BrevoraJustInstalled", "YES"};

// Drops trailing slashes while more than one character remains: "/" stays "/".
std::string withoutTrailingSlashes(std::string_view path);
// "/opt", or its twin in the home folder, ".local/opt".
std::string folderPath(Destination destination, std::string_view home);
std::string destinationPath(Destination destination, std::string_view home);
// The destination whose installed tree the path is exactly (trailing slashes aside); nothing for a path inside
// it or a tree of another name.
std::optional<Destination> destination(std::string_view path, std::string_view home);

// `thisIsInstalled`: the destination whose installed tree the running copy is, when it is one.
Plan plan(const std::optional<BuildNumber>& thisBuild, const Folder& applications, const Folder& userApplications,
          std::optional<Destination> thisIsInstalled, bool installedWritable);
// What to try after `failed` was carried out without leaving an installed copy.
Plan afterFailure(const Plan& failed, const Folder& applications, const Folder& userApplications);

// The arguments hold the just-installed flag followed by "YES"; the program path, first, is not read.
bool wasJustInstalled(const std::vector<std::string>& arguments);

} // namespace brevora::SelfInstall

namespace brevora {

template <>
struct EnumCases<SelfInstall::Destination> {
    static constexpr std::string_view typeName = "Destination";
    static constexpr std::array<std::pair<SelfInstall::Destination, std::string_view>, 2> cases{{
        {SelfInstall::Destination::applications, "applications"},
        {SelfInstall::Destination::userApplications, "userApplications"},
    }};
};

} // namespace brevora
