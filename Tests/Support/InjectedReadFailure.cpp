#include "Tests/Support/InjectedReadFailure.hpp"

#include <cerrno>

#include "BrevoraCore/Store/FileStore.hpp"

namespace brevora::testing {

namespace {

// Plain function pointers stand in for the system's calls, so the failure lives here.
InjectedReadFailure::Failure injected;
FileStore::ReadCalls system;

int failingOpen(const char* path, int flags) {
    if (injected.openError == 0) return system.open(path, flags);
    errno = injected.openError;
    return -1;
}

ssize_t failingRead(int fd, void* buffer, std::size_t count) {
    if (injected.readError == 0) return system.read(fd, buffer, count);
    errno = injected.readError;
    return -1;
}

} // namespace

InjectedReadFailure::InjectedReadFailure(Failure failure) {
    injected = failure;
    system = FileStore::replaceReadCalls({failingOpen, failingRead});
}

InjectedReadFailure::~InjectedReadFailure() { FileStore::replaceReadCalls(system); }

} // namespace brevora::testing
