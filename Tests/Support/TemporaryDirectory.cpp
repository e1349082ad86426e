/*
 * Ties a unique folder to an object's lifetime and reads, writes and locates files for tests.
 * Failing to create the folder or open a file throws, while cleanup stays silent.
 */
#include "Tests/Support/TemporaryDirectory.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace brevora::testing {

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brevora-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the string must be writable and is stored only
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    // A test may have taken away the folder's permissions, and removal needs them back. Errors go
    // to a code because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out << contents;
}

std::filesystem::path fixturePath(const std::string& relative) {
    // An absolute argument would replace the root instead of being appended to it; the same holds
    // for the two functions below.
    return std::filesystem::path(BREVORA_FIXTURES_DIR) / relative;
}
std::filesystem::path sourcePath(const std::string& relative) {
    return std::filesystem::path(BREVORA_SOURCE_DIR) / relative;
}
std::filesystem::path buildPath(const std::string& relative) {
    return std::filesystem::path(BREVORA_BINARY_DIR) / relative;
}

} // namespace brevora::testing
