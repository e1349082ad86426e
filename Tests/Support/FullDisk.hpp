#pragma once

#include <cerrno>

#include "BrevoraCore/Store/FileStore.hpp"

namespace brevora::testing {

// Every new file's write fails as on a full disk while one lives.
class FullDisk {
public:
    FullDisk() {
        system_ = FileStore::replaceWriteCalls({[](int, const void*, std::size_t) -> ssize_t {
            errno = ENOSPC;
            return -1;
        }});
    }
    ~FullDisk() { FileStore::replaceWriteCalls(system_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    FileStore::WriteCalls system_{};
};

} // namespace brevora::testing
