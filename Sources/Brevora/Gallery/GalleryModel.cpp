// The gallery's fixture app model. No Qt header here: the core's engine state names a field `slots`.
#include <filesystem>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Gallery/OnboardingGalleryHost.hpp"
#include "Brevora/Gallery/GalleryAll.hpp"
#include "Brevora/Gallery/GalleryStage.hpp"
#include "Brevora/Gallery/WindowGallery.hpp"
#include "BrevoraCore/Engine/EngineState.hpp"
#include "BrevoraCore/Support/UUID.hpp"

namespace brevora {

namespace {

// A fixture model that is never started: its suite emptied first, a folder of its own that is not created, the
// gallery's made-up home, so that hook files show as the user's reads them ("~/…"); with a catalogue, a driver over
// the staged state with two done.
std::shared_ptr<AppModel> fixtureModel(const std::string& suite, const std::string& folderPrefix,
                                       const std::string& name, const std::optional<Catalogue>& catalogue,
                                       const GalleryAll::Defaults& defaults) {
    // Every fixture starts from no stored settings.
    defaults.remove(suite);
    auto store = defaults.open(suite);
    if (!store) return nullptr;
    std::error_code error;
    auto temporary = std::filesystem::temp_directory_path(error);
    if (error) temporary = "/tmp";
    const auto folder = temporary / (folderPrefix + UUID::random().uuidString()) / name;

    AppEnvironment environment;
    environment.defaults = std::move(store);
    environment.layout = FileLayout(folder);
    environment.catalogue = catalogue;
    environment.installLocation = InstallLocation::elsewhere;
    environment.loginItemStatus = [] { return LoginItemStatus::enabled; };
    environment.recordsAnalytics = false;
    environment.analyticsSender = std::nullopt;
    environment.home = OnboardingGalleryHost::home;
    GalleryAll::stageServices(environment);
    auto model = AppModel::make(std::move(environment));

    model->updateSettings([](UserSettings& settings) {
        settings.onboarding = OnboardingStep::finished;
        settings.schedule.workDays = {Weekday::sunday,   Weekday::monday, Weekday::tuesday, Weekday::wednesday,
                                      Weekday::thursday, Weekday::friday, Weekday::saturday};
        settings.schedule.from = std::nullopt;
        settings.schedule.until = 180;
        settings.setFocus({FocusArea::neck, FocusArea::core});
        settings.kit.band = true;
        settings.kit.dumbbells = Kit::Dumbbells::one;
        settings.carefulWith = {Joint::wrists};
    });
    auto pane = model->exercisesPane();
    pane.lastCareful = Joint::wrists;
    model->setExercisesPane(pane);
    if (catalogue)
        model->makeDriver(*catalogue, GalleryStage::stateWithTwoDone(*catalogue, model->calendar(), Date::now()),
                          PromptRing());
    return model;
}

} // namespace

std::shared_ptr<AppModel> GalleryAll::makeModel(const std::string& name, const std::optional<Catalogue>& catalogue,
                                                 const Defaults& defaults) {
    return fixtureModel(suite, "brevora-snapshots-", name, catalogue, defaults);
}

std::shared_ptr<AppModel> WindowGallery::makeModel(const std::string& name,
                                                     const std::optional<Catalogue>& catalogue,
                                                     const GalleryAll::Defaults& defaults) {
    return fixtureModel(suite, "brevora-window-snapshots-", name, catalogue, defaults);
}

void WindowGallery::rampAt(int level, AppModel& model) {
    const auto& catalogue = model.catalogue();
    if (!catalogue) return;
    EngineState state = GalleryStage::stateWithTwoDone(*catalogue, model.calendar(), Date::now());
    state.pace.n = level;
    // Replaces the model's driver.
    model.makeDriver(*catalogue, std::move(state), PromptRing());
}

} // namespace brevora
