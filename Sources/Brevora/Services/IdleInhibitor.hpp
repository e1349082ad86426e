#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace brevora {

// Keeps the display awake while something the user watches is on screen. Main thread only.
class IdleInhibitor {
public:
    virtual ~IdleInhibitor() = default;
    // A cookie for `uninhibit`, or absent when nothing could keep the display awake.
    virtual std::optional<std::uint32_t> inhibit(const QString& reason) = 0;
    virtual void uninhibit(std::uint32_t cookie) = 0;
};

} // namespace brevora
