#pragma once

#include "BrevoraCore/Picker/PickerCall.hpp"
#include "BrevoraCore/Picker/PickerFixture.hpp"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace brevora::testing {

inline const Calendar& choosingCalendar() {
    static const Calendar calendar("Europe/Berlin", "en_GB");
    return calendar;
}
inline const LogicalDay choosingDay(2026, 5, 6);
inline Date choosingNow() {
    return choosingDay.start(choosingCalendar()) + 10 * 3600.0;
}

inline const ExercisePicker& choosingPicker() {
    static const ExercisePicker picker(pickerCatalogue());
    return picker;
}

// The fixture library with other tuning.
inline ExercisePicker pickerWith(void (*tune)(CatalogueRules&)) {
    const auto catalogue = pickerCatalogue();
    auto rules = catalogue.rules();
    tune(rules);
    return ExercisePicker(makeCatalogue(catalogue.moves(), catalogue.versions(), rules));
}

// Every kit, floor space, the given focus.
inline UserSettings choosingUser(std::set<FocusArea> focus = {}, Fitness fitness = Fitness::sometimes,
                                 Kit kit = {true, Kit::Dumbbells::pair, true}) {
    auto user = UserSettings::defaults(choosingCalendar());
    user.kit = kit;
    user.fitness = fitness;
    user.setFocus(focus);
    return user;
}

inline PickerCall choosingCall(UserSettings user = choosingUser(), PickerState state = {},
                               History history = {}, const ExercisePicker& picker = choosingPicker()) {
    return PickerCall(picker, choosingNow(),
                      EngineSettings{std::move(user), choosingCalendar(), std::nullopt}, std::nullopt,
                      std::move(history), std::move(state), {});
}

// A completed showing the picker presented, counted for its area.
inline ExerciseRecord completed(LogicalDay day, const char* move, std::optional<FocusArea> area,
                                double hour = 8) {
    ExerciseRecord record(day.start(choosingCalendar()) + hour * 3600.0, day);
    record.version = VersionID(std::string(move) + "-1");
    record.move = MoveID(move);
    record.slot = 1;
    record.presentedByEngine = true;
    record.area = area;
    return record;
}

// Hands out the given outputs in order and fails on one draw too many.
class Script final : public RandomSource {
public:
    explicit Script(std::vector<std::uint64_t> outputs) : outputs_(std::move(outputs)) {}
    std::uint64_t next() override {
        if (used_ == outputs_.size()) throw std::logic_error("drew more than scripted");
        return outputs_[used_++];
    }
    std::size_t used() const { return used_; }
    bool usedAll() const { return used_ == outputs_.size(); }

private:
    std::vector<std::uint64_t> outputs_;
    std::size_t used_ = 0;
};

// The output whose real draw is `fraction` of the range.
constexpr std::uint64_t realAt(double fraction) {
    return static_cast<std::uint64_t>(fraction * 0x1.0p53);
}

// The output whose index draw among n is i, taken from the middle of its share so it is never redrawn.
constexpr std::uint64_t indexOf(std::size_t i, std::size_t n) {
    using Wide = unsigned __int128;
    return static_cast<std::uint64_t>(((Wide{2 * i + 1}) << 64) / (Wide{2} * n));
}

} // namespace brevora::testing
