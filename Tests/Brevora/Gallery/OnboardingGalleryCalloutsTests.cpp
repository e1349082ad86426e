/*
 * Pins the onboarding gallery's callouts as text and its agents pane captures as images. The
 * callouts are compared as plain strings, without a store. The captures get a file-backed store in
 * a temporary folder, through callbacks that count opens and remove suites, so both the number of
 * stores used and the cleanup can be checked from outside. Order matters in both lists, as later
 * checks pick entries by index.
 */
#include "Brevora/Gallery/OnboardingGallery.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace brevora {
namespace {

TEST(OnboardingGalleryCallouts, EachCalloutSaysItsCase) {
    const auto callouts = OnboardingGallery::callouts();
    std::vector<std::pair<std::string, std::string>> seen;
    // Title and line are joined into one string, so a failed comparison prints the name beside the
    // full wording.
    for (const auto& state : callouts) seen.push_back({state.name, state.callout.title + " / " + state.callout.line});
    const std::vector<std::pair<std::string, std::string>> expected{
        {"lives-here", "Brevora lives here. / Your next exercise comes when your agent starts a long task."},
        {"tomorrow", "Brevora lives here. / Your next exercise comes tomorrow."},
        {"monday", "Brevora lives here. / Your next exercise comes Monday."},
        {"before-from", "Brevora lives here. / Your next exercise comes at 9:00."},
        {"after-not-now", "Brevora lives here. / Your first exercise comes with your next prompt."},
        {"after-not-now-codex", "Brevora lives here. / Your first exercise comes after you trust Brevora in Codex."},
        {"closed-early", "Brevora is still here. / Finish setting up from this menu."},
        {"paused", "Paused until 17:40. / Resume from this menu."},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(callouts[0].caption, "Hand-off, inside the schedule");
    // Index 7 is "paused", the last entry in the list above.
    EXPECT_EQ(callouts[7].caption,
              "After a second snooze within 60 minutes (not onboarding's): the back-off's callout, 6 s, a click opens "
              "the menu");
}

TEST(OnboardingGalleryAgentsPane, SixShotsLightFirstAndTheSuiteGoneAfter) {
    testing::TemporaryDirectory root;
    const std::filesystem::path folder = root.path();
    int opens = 0;
    // The open callback holds `opens` by reference, so these defaults must not be used after this
    // test's body ends. The folder is copied.
    const GalleryAll::Defaults defaults{
        .remove = [folder](const std::string& suite) { FileUserDefaults::removePersistentDomain(folder, suite); },
        .open = [&opens, folder](const std::string& suite) -> std::shared_ptr<UserDefaults> {
            ++opens;
            return std::make_shared<FileUserDefaults>(folder, suite);
        },
    };
    const auto shots = OnboardingGallery::agentsPaneShots(defaults);

    std::vector<std::string> names;
    for (const auto& shot : shots) {
        names.push_back(shot.name);
        EXPECT_EQ(shot.image.size(), QSize(520, 400)) << shot.name;
        // The caption's ending must agree with the name's: a name ending in "light" needs the
        // light suffix, and any other name needs the dark one.
        EXPECT_TRUE(shot.caption.ends_with(shot.name.ends_with("light") ? " \u00B7 light" : " \u00B7 dark"));
    }
    // The three light shots come first and the dark ones repeat their order, so shots 0 and 3 are
    // the same state in two looks, as the colour check at the end relies on.
    EXPECT_EQ(names, (std::vector<std::string>{"agents-codex-needs-ok-light", "agents-codex-send-a-prompt-light",
                                               "agents-claude-hooks-off-light", "agents-codex-needs-ok-dark",
                                               "agents-codex-send-a-prompt-dark", "agents-claude-hooks-off-dark"}));
    // Each capture starts from a suite of its own.
    EXPECT_EQ(opens, 6);
    // The store's files live directly under this folder, so it is empty only if the suites were
    // removed after the captures.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The looks are drawn in their own colours.
    EXPECT_NE(shots[0].image.pixelColor(2, 2), shots[3].image.pixelColor(2, 2));
}

} // namespace
} // namespace brevora
