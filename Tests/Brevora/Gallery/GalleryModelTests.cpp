// The fixture model's test, apart from Qt's headers: the core's engine state names a field `slots`.
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Gallery/GalleryAll.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;

// Makes two models in turn over the same defaults folder. The first must save its settings and get
// a driver from the catalogue; the second has no catalogue, so it gets no driver, and must start
// from a cleared suite.
TEST(GalleryAllModel, IsSavedInTheSuiteWithADriverOnlyWithACatalogue) {
    TemporaryDirectory root;
    const auto folder = root / "defaults";
    // Both closures refer to the local folder, so it has to outlive them. Every open makes a new
    // object, and what one model leaves for the next passes through the folder alone.
    GalleryAll::Defaults defaults{
        .remove = [&](const std::string& suite) { FileUserDefaults::removePersistentDomain(folder, suite); },
        .open = [&](const std::string& suite) -> std::shared_ptr<UserDefaults> {
            return std::make_shared<FileUserDefaults>(folder, suite);
        }};
    const std::optional<Catalogue> library = Catalogue::load(testing::sourcePath("data/exercise-library.json"));
    ASSERT_TRUE(library);
    std::filesystem::path firstFolder;
    {
        // The inner scope destroys this model and the suite object before the second model is
        // made.
        const auto model = GalleryAll::makeModel("one", library, defaults);
        ASSERT_TRUE(model);
        const auto& settings = model->settings();
        EXPECT_EQ(settings.onboarding, OnboardingStep::finished);
        EXPECT_EQ(settings.schedule.workDays.size(), 7u);
        EXPECT_FALSE(settings.schedule.from);
        EXPECT_EQ(settings.schedule.until, 180);
        EXPECT_EQ(settings.focus(), (std::set<FocusArea>{FocusArea::neck, FocusArea::core}));
        EXPECT_EQ(settings.kit, (Kit{.band = true, .dumbbells = Kit::Dumbbells::one, .floor = false}));
        EXPECT_EQ(settings.carefulWith, std::set<Joint>{Joint::wrists});
        EXPECT_EQ(model->exercisesPane().lastCareful, Joint::wrists);
        EXPECT_TRUE(model->driver());
        // Paths read as under a home folder, written as a tilde.
        EXPECT_EQ(model->installer().displayPath(Agent::copilot), "~/.copilot/hooks/brevora.json");
        firstFolder = model->layout().root();
        // The model names a root folder but must not create it by being made.
        EXPECT_FALSE(fs::exists(firstFolder));
        FileUserDefaults suite(folder, GalleryAll::suite);
        // Read through a separate object over the same folder, which shows that the setting was
        // stored and not just held by the model.
        EXPECT_EQ(suite.value("carefulWith"), DefaultsValue(DefaultsValue::Array{"wrists"}));
        // Something only this first model stored, which the next model must not see.
        suite.set("left over", true);
    }
    const auto second = GalleryAll::makeModel("two", std::nullopt, defaults);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->driver());
    // The two models must not share a root, or files of one could turn up in the other.
    EXPECT_NE(second->layout().root(), firstFolder);
    EXPECT_FALSE(fs::exists(second->layout().root()));
    EXPECT_FALSE(FileUserDefaults(folder, GalleryAll::suite).value("left over"));

    // When the suite cannot be opened, no model is returned.
    defaults.open = [](const std::string&) { return std::shared_ptr<UserDefaults>(); };
    EXPECT_FALSE(GalleryAll::makeModel("three", std::nullopt, defaults));
}

} // namespace
} // namespace brevora
