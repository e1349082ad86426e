#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace brevora {

// The current user's home folder: $HOME when it holds an absolute path, else the home field of the user's
// entry in /etc/passwd, else absent. The password file is read directly rather than through the C library's
// user lookup, so that a statically linked program never loads the name-service modules.
std::optional<std::filesystem::path> homeDirectory();

// The same decision from given inputs: the value of $HOME (null when unset), the text of a password file and
// the user's id.
std::optional<std::filesystem::path> homeDirectory(const char* homeVariable, std::string_view passwordFile,
                                                   unsigned userID);

} // namespace brevora
