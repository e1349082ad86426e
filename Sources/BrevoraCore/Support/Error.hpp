#pragma once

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

} // namespace brevora
