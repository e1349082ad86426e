#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BrevoraCore/Catalogue/Catalogue.hpp"

// The one language the application speaks in this process: chosen once from the environment, its text tables
// installed before anything is shown, and the exercise library translated into it. English needs no file.
namespace brevora::AppLanguage {

// The value of an environment variable, or null when it is not set.
using Environment = std::function<const char*(const char* name)>;

// Most preferred first: every entry of LANGUAGE's colon list, then LC_ALL, LC_MESSAGES and LANG, each without
// its encoding and modifier and with "-" for "_". "C", "POSIX" and empty values say nothing.
std::vector<std::string> preferences(const Environment& environment);

// The shipped language that fits the process's environment best, "en" when none does; computed once.
const std::string& locale();

// Installs the language's tables from "Strings/" + code in the resources folder, whatever they hold: what they
// leave out stays English. A report that is not clean logs one line. English reads nothing.
void install(const std::string& code, const std::filesystem::path& resources);
// `locale()` from the program's resources; first thing in the process.
void install();

// The library in `locale()`, or as it is when it has no translation.
Catalogue localized(const Catalogue& catalogue);

} // namespace brevora::AppLanguage
