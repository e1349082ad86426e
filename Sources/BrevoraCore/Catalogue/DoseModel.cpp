/*
 * Converts between a family's position in 0...1 and the number of reps, holds or seconds it is
 * shown. steppedRange sets the limits, target maps a position into them, and position maps a
 * number back. The top and bottom tests go through target, so they judge the rounded number a user
 * would see. weekOneTarget stands apart and works from the stage's written minimum.
 */
#include "BrevoraCore/Catalogue/DoseModel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brevora {

namespace {

// A holdReps stage is not included, because its primary quantity is a count.
bool isTimeStage(const DoseStage& stage) { return stage.mode == DoseMode::hold || stage.mode == DoseMode::timed; }

// A fixed hold or timed stage has nothing to step.
bool isUnstepped(const DoseStage& stage) {
    // The presence test must come first, since the rest dereferences the primary range.
    return !stage.primary() || (stage.primary()->isFixed() && isTimeStage(stage));
}

// NaN falls to the low end like any other out-of-range position.
double clampPosition(double position) { return position > 1 ? 1 : (position > 0 ? position : 0); }

// Brings 64-bit step arithmetic back to int by pinning it at the limits instead of wrapping.
int saturating(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

std::optional<DoseRange> DoseModel::steppedRange(const DoseStage& stage) const {
    const auto& primary = stage.primary();
    if (!primary) return std::nullopt;
    if (!primary->isFixed()) return primary;
    if (isTimeStage(stage)) return std::nullopt;
    // Held in 64 bits so that adding or subtracting a step cannot overflow int. A fixed 10 with a
    // step of 2 becomes 8 to 12; a fixed 1 with a step of 1 becomes 1 to 2.
    const std::int64_t value = primary->min;
    const std::int64_t amount = stage.mode == DoseMode::reps ? step.reps : step.holds;
    return DoseRange(saturating(std::max<std::int64_t>(1, value - amount)), saturating(value + amount));
}

// A widened count starts in the middle, so a fixed 10 stepped as 8 to 12 starts at 10 again. A
// real range starts at its minimum.
double DoseModel::entry(const DoseStage& stage) const {
    const auto& primary = stage.primary();
    return primary && primary->isFixed() && !isTimeStage(stage) ? 0.5 : 0;
}

std::optional<int> DoseModel::target(const DoseStage& stage, std::optional<double> position) const {
    const auto& primary = stage.primary();
    if (!primary) return std::nullopt;
    if (primary->isFixed() && isTimeStage(stage)) return primary->min;
    // Has a value here: both cases in which steppedRange returns nothing have already returned.
    const auto range = steppedRange(stage);
    return range->value(clampPosition(position.value_or(entry(stage))));
}

std::optional<double> DoseModel::position(std::optional<int> target, const DoseStage& stage) const {
    if (isUnstepped(stage) || !target) return std::nullopt;
    const auto range = steppedRange(stage);
    // A zero step can leave no span, and a reversed range has a negative one; neither can be
    // divided by meaningfully.
    if (range->min >= range->max) return std::nullopt;
    const double span = static_cast<double>(range->max) - static_cast<double>(range->min);
    // In 8 to 12, a target of 11 gives 0.75 and a target of 20 is held at 1.
    return clampPosition((static_cast<double>(*target) - static_cast<double>(range->min)) / span);
}

// An unstepped stage is at its top and its bottom at once. Rounding counts: in 8 to 12, position
// 0.9 gives 11.6, shown as 12, so it is at the top.
bool DoseModel::isAtTop(const DoseStage& stage, std::optional<double> position) const {
    if (isUnstepped(stage)) return true;
    return *target(stage, position) >= steppedRange(stage)->max;
}

bool DoseModel::isAtBottom(const DoseStage& stage, std::optional<double> position) const {
    if (isUnstepped(stage)) return true;
    return steppedRange(stage)->min >= *target(stage, position);
}

std::optional<int> DoseModel::weekOneTarget(const DoseStage& stage) const {
    const auto& primary = stage.primary();
    if (!primary) return std::nullopt;
    const std::int64_t minimum = primary->min;
    // With a minimum of 10, a floor of 0.75 and a step of 4, this is 8 and the lowered minimum is
    // 6, so the result is 8.
    const double floored = std::ceil(weekOneFloor * static_cast<double>(minimum));
    const std::int64_t lowered = minimum - step.amount(stage.primaryQuantity());
    // A product beyond int (or NaN from an odd fraction) leaves the lowered minimum to decide.
    const bool usable = std::isfinite(floored) && std::abs(floored) < 9e18;
    // The bound of 9e18 lies below the 64-bit limit of about 9.22e18, which keeps this cast
    // defined.
    const std::int64_t fromFloor = usable ? static_cast<std::int64_t>(floored) : lowered;
    return saturating(std::max(fromFloor, lowered));
}

} // namespace brevora
