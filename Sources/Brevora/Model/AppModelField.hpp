/*
 * Gives each observable field of the app model an enumerator and the text that names it, so a
 * change notice can carry one small value in place of the data that changed. The listener is told
 * which field moved and reads the new value from the model.
 */
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "BrevoraCore/Support/NamedEnum.hpp"

namespace brevora {

// The app model's observable fields, in the order the model declares them.
enum class AppModelField {
    settings,
    isExerciseOnScreen,
    onboardingListening,
    ledger,
    hookFiles,
    agentsPresent,
    claudeHooksBlock,
    agentErrors,
    loginItemStatus,
    promptsSwitchError,
    updatesConfigured,
    automaticUpdates,
    switchResets,
    exercisesPane,
    clockEpoch,
    engineEpoch,
};

template <>
struct EnumCases<AppModelField> {
    static constexpr std::string_view typeName = "AppModel.Field";
    // The length must match the enumerators. A seventeenth pair under a count of 16 does not
    // compile, but a count of 17 with 16 pairs does: the spare entry is value-initialized and
    // reads as settings with an empty name.
    static constexpr std::array<std::pair<AppModelField, std::string_view>, 16> cases{{
        {AppModelField::settings, "settings"},
        {AppModelField::isExerciseOnScreen, "isExerciseOnScreen"},
        {AppModelField::onboardingListening, "onboardingListening"},
        {AppModelField::ledger, "ledger"},
        {AppModelField::hookFiles, "hookFiles"},
        {AppModelField::agentsPresent, "agentsPresent"},
        {AppModelField::claudeHooksBlock, "claudeHooksBlock"},
        {AppModelField::agentErrors, "agentErrors"},
        {AppModelField::loginItemStatus, "loginItemStatus"},
        {AppModelField::promptsSwitchError, "promptsSwitchError"},
        {AppModelField::updatesConfigured, "updatesConfigured"},
        {AppModelField::automaticUpdates, "automaticUpdates"},
        {AppModelField::switchResets, "switchResets"},
        {AppModelField::exercisesPane, "exercisesPane"},
        {AppModelField::clockEpoch, "clockEpoch"},
        {AppModelField::engineEpoch, "engineEpoch"},
    }};
};

} // namespace brevora
