#pragma once

#include "BrevoraCore/Support/Error.hpp"

#include <string>

namespace brevora {

// Why a message text does not parse, and where: `offset` counts Unicode scalars from 0.
// `what()` is the reason, " at " and the offset ("unmatched } at 0").
class MessageFormatError : public Error {
public:
    MessageFormatError(std::string reason, int offset)
        : Error(reason + " at " + std::to_string(offset)), reason(std::move(reason)), offset(offset) {}

    std::string reason;
    int offset;

    bool operator==(const MessageFormatError& other) const {
        return reason == other.reason && offset == other.offset;
    }
};

} // namespace brevora
