#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

namespace brevora {

// Every error the core throws derives from this one type, so the edges of the application can catch it once.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored or received value that does not have the expected form.
class DecodingError : public Error {
public:
    using Error::Error;
};

// A call on the file system that failed: what was tried ("Couldn't write"), on which path, and the system's
// error number.
class FileError : public Error {
public:
    FileError(const std::string& action, const std::string& path, int code)
        : Error(action + " " + path + ": " + std::strerror(code)), path_(path), code_(code) {}

    const std::string& path() const { return path_; }
    int code() const { return code_; }

private:
    std::string path_;
    int code_;
};

} // namespace brevora
