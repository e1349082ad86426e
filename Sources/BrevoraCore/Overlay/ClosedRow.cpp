#include "BrevoraCore/Overlay/ClosedRow.hpp"

#include "BrevoraCore/Overlay/Motion.hpp"

namespace brevora {

std::optional<SwapReason> ClosedRow::filled() const {
    if (how != How::spent) return std::nullopt;
    return chosen;
}

std::optional<double> ClosedRow::instant(Date now, bool reduceMotion) const {
    if (how == How::swapped || how == How::ended) return std::nullopt;
    double t = now - at;
    // A spent pill holds its fill a moment before the row closes.
    if (how == How::spent) t -= Motion::Row::chosenHold;
    const double left = Motion::Row::closingInstant(t, static_cast<int>(reasons.size()), reduceMotion);
    if (!(left > 0)) return std::nullopt;
    return left;
}

} // namespace brevora
