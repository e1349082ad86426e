#pragma once

namespace brevora::testing {

// While it lives, every file a load opens fails as the system would fail it: opening it, when `openError` is
// not 0 (EMFILE: no descriptor left), or else reading it (EIO). What the system cannot do now says nothing
// about the file's content, which the stores must leave exactly as it is.
class InjectedReadFailure {
public:
    struct Failure {
        int openError = 0;
        int readError = 0;
    };
    explicit InjectedReadFailure(Failure failure);
    ~InjectedReadFailure();
    InjectedReadFailure(const InjectedReadFailure&) = delete;
    InjectedReadFailure& operator=(const InjectedReadFailure&) = delete;
};

} // namespace brevora::testing
