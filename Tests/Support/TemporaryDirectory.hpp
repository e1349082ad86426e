#pragma once

#include <filesystem>
#include <string>

namespace brevora::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when the value goes.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Whole-file helpers for tests.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& contents);

// The checked-in test fixtures (Tests/Fixtures) and the source tree.
std::filesystem::path fixturePath(const std::string& relative);
std::filesystem::path sourcePath(const std::string& relative);
std::filesystem::path buildPath(const std::string& relative);

} // namespace brevora::testing
