/*
 * Checks when a drawing can be shown as a flipbook, changing only at its animations' key times,
 * and when its next page is due. FigureTimeline::read takes the SVG text and gives a timeline or
 * nothing; nextChange then takes the elapsed seconds and gives the next change, or nothing once no
 * more will come. One test reads the figures named by the real catalogue, while the others build
 * small drawings with figure() and run through tables of cases.
 */
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Catalogue/CatalogueLoading.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"
#include "Brevora/Overlay/ExerciseAssets.hpp"
#include "Brevora/Overlay/FigureTimeline.hpp"

namespace brevora {
namespace {

// A drawing 240 wide with the given animations, each given by its attributes.
std::string figure(const std::vector<std::string>& animations, const std::string& root = "viewBox=\"0 0 240 240\"") {
    // An empty root leaves the drawing without a viewBox, which the "no size" case relies on.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" " + root + ">";
    for (const std::string& animation : animations) {
        // The group's own transform puts the circle a million units down, far outside the view;
        // while the animation runs, its values replace that transform.
        svg += "<g transform=\"translate(0,1e6)\"><animateTransform attributeName=\"transform\" type=\"translate\" " +
               animation + "/><circle cx=\"100\" cy=\"100\" r=\"20\"/></g>";
    }
    return svg + "</svg>";
}

// Every figure the library names is a flipbook, so none of them repaints between its pages.
TEST(FigureTimelineTests, EveryFigureTheLibraryNamesHasATimeline) {
    const auto catalogue = loadCatalogue(resourceDirectory(), "en");
    ASSERT_TRUE(catalogue);
    // Versions may share a figure; the set has each one read once.
    std::set<std::string> figures;
    for (const auto& version : catalogue->versions()) figures.insert(version.figure);
    // An empty set would let the loop below pass without checking anything.
    ASSERT_FALSE(figures.empty());
    for (const std::string& name : figures) {
        SCOPED_TRACE(name);
        const auto text = ExerciseAssets::animatedSVG(name, ExerciseAssets::directory());
        ASSERT_TRUE(text);
        const auto timeline = FigureTimeline::read(*text);
        ASSERT_TRUE(timeline);
        // A drawing without animations also has a timeline, so this is what shows that the figure
        // really turns a page.
        EXPECT_TRUE(timeline->nextChange(0));
    }
}

TEST(FigureTimelineTests, PagesTurnAtTheKeyTimesOfEveryAnimation) {
    struct Case {
        const char* name;
        std::vector<std::string> animations;
        // Pairs of elapsed seconds and the change expected after them, with nullopt when nothing
        // more will change.
        std::vector<std::pair<double, std::optional<double>>> nextAfter;
    };
    // Values split the duration evenly: four over 2 s make three steps of 2/3 s. The answer lies
    // strictly after the time asked, so 2/3 gives 4/3. At 1000.01 s, 500 rounds are over and the
    // next turn comes at 1000 + 2/3. With a start at 3 s and two rounds of 1 s, the last change is
    // at 5. Of two animations the earlier turn wins: after 1.1 s, the 0.9 s one turns at 1.2,
    // before the other at 2.
    const std::vector<Case> cases{
        {"three steps of 2/3 s, for ever",
         {"values=\"0,0;0,0;0,1e6;0,1e6\" dur=\"2s\" repeatCount=\"indefinite\""},
         {{0, 2.0 / 3}, {0.7, 4.0 / 3}, {2.0 / 3, 4.0 / 3}, {2.1, 2 + 2.0 / 3}, {1000.01, 1000 + 2.0 / 3}}},
        {"from 3 s, two rounds of two half-second steps",
         {"values=\"0 1e6;0 0;0 1e6\" dur=\"1000ms\" begin=\"3s\" repeatCount=\"2\""},
         {{0, 3}, {3, 3.5}, {4.9, 5}, {5, std::nullopt}}},
        {"once without a repeat count", {"values=\"1e6;0;1e6\" dur=\"1\""}, {{0.2, 0.5}, {0.5, 1}, {1, std::nullopt}}},
        {"two animations turn at either's key times",
         {"values=\"0,0;0,1e6\" dur=\"1s\" repeatCount=\"indefinite\"",
          "values=\"0,1e6;0,0;0,0;0,1e6\" dur=\"0.9s\" repeatCount=\"indefinite\""},
         {{0, 0.3}, {0.95, 1}, {1.1, 1.2}}},
        {"a pose that never leaves", {"values=\"0,0;0,0\" dur=\"1s\" repeatCount=\"indefinite\""}, {{0.5, 1}}},
        {"no animation at all", {}, {{0, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto timeline = FigureTimeline::read(figure(c.animations));
        ASSERT_TRUE(timeline);
        for (const auto& [elapsed, next] : c.nextAfter) {
            SCOPED_TRACE(elapsed);
            const auto found = timeline->nextChange(elapsed);
            // Must come before the comparison, which reads *found; a failed ASSERT leaves the
            // whole test.
            ASSERT_EQ(found.has_value(), next.has_value());
            if (next) EXPECT_NEAR(*found, *next, 1e-9);
        }
    }
}

// A figure that may change between key times, or whose timing is not read, has no timeline: it repaints on every
// tick of its renderer.
TEST(FigureTimelineTests, AFigureThatMayMoveBetweenKeyTimesHasNone) {
    // The 239000 case stays just under a thousand widths of 240, which is 240000, so it still
    // counts as a glide; the 1e6 used for page turns lies beyond that limit.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"a glide between two places in view", figure({"values=\"0,0;0,10\" dur=\"1s\""})},
        {"a glide between places just inside a thousand widths", figure({"values=\"0,0;0,239000\" dur=\"1s\""})},
        {"another attribute animated",
         "<svg viewBox=\"0 0 240 240\"><circle r=\"5\"><animate attributeName=\"r\" values=\"5;9\" dur=\"1s\"/>"
         "</circle></svg>"},
        {"a rotation", "<svg viewBox=\"0 0 240 240\"><g><animateTransform attributeName=\"transform\" "
                       "type=\"rotate\" values=\"0;90\" dur=\"1s\"/></g></svg>"},
        {"key times of its own", figure({"values=\"0,0;0,1e6\" keyTimes=\"0;0.3\" dur=\"1s\""})},
        {"an endless step", figure({"values=\"0,0;0,1e6\" dur=\"indefinite\""})},
        {"a start on an event", figure({"values=\"0,0;0,1e6\" dur=\"1s\" begin=\"click\""})},
        {"a single value", figure({"values=\"0,0\" dur=\"1s\""})},
        {"no size", figure({"values=\"0,0;0,1e6\" dur=\"1s\""}, "")},
        {"not XML", "<svg viewBox=\"0 0 240 240\"><g>"},
    };
    for (const auto& [name, svg] : cases) EXPECT_FALSE(FigureTimeline::read(svg)) << name;
}

} // namespace
} // namespace brevora
