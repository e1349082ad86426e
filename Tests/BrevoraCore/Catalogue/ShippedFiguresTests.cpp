/*
 * Reads the exercise drawings as XML and checks that they can be played, stay on their canvas and
 * hold still where a version asks for it. Small parsers turn attribute text into numbers;
 * animated() gathers them into a tree of tracks, at() gives one track's value at a moment, and
 * pose() flattens the tree into a list that distance() can compare. The stillness tests rest on
 * that chain, while figureFaults() inspects the elements themselves and reports in words. An empty
 * list of faults joins to an empty string, so a failed comparison prints the reasons. Hand-written
 * figures put the checks themselves to the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "BrevoraCore/Support/ResourceDirectory.hpp"
#include "FigureLayout.hpp"
#include "ShippedCatalogue.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"
#include "XMLElement.hpp"

namespace brevora {
namespace {

using testing::XMLElement;

// Figures the onboarding and the settings pane draw for the kit, whether or not a version names them.
const std::vector<std::string> kitTileFigures{"lateral-raise-band", "row-dumbbell", "push-ups"};

// Splits on commas and blanks alike, so "0,1e6" and "0 1e6" both give {0, 1000000}. The result is
// all or nothing: one unreadable piece empties the whole list, and callers take an empty or
// wrongly sized list as bad input.
std::vector<double> numbers(const std::string& text) {
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    std::istringstream in(spaced);
    std::vector<double> out;
    double value;
    while (in >> value) out.push_back(value);
    // The loop ends on any failed read. Only at the end of the text was everything read; stopping
    // earlier means something that is not a number stood in the way.
    if (!in.eof()) out.clear();
    return out;
}

// An absent attribute and an empty one look the same to the callers. Where the difference matters,
// the attribute map has to be asked directly.
std::string attribute(const XMLElement& element, const std::string& key) {
    auto found = element.attributes.find(key);
    return found == element.attributes.end() ? std::string() : found->second;
}

// A translation this long puts a drawing off the canvas: how a flip-book figure shows one moment at a time.
constexpr double offStage = 10000;

// The values of an animation, one list of numbers per step.
std::vector<std::vector<double>> listed(const XMLElement& animation) {
    std::vector<std::vector<double>> out;
    std::istringstream list(attribute(animation, "values"));
    // An unreadable step stays in the list as an empty entry, so the steps after it keep their
    // place and their share of the duration.
    for (std::string value; std::getline(list, value, ';');) out.push_back(numbers(value));
    return out;
}

// The largest difference in any one position, not a sum. The shorter list is filled up with zeros:
// {5} and {5,0} are 0 apart, while {0,0} and {0,1e6} are 1000000 apart.
double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double most = 0;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        most = std::max(most, std::abs((i < a.size() ? a[i] : 0) - (i < b.size() ? b[i] : 0)));
    }
    return most;
}

// Takes what stands before the first "s", so "4s" gives 4. An absent or unreadable time gives 0,
// which suits begin; at() and stillShare() take a duration of 0 as no animation. Milliseconds are
// not understood: "500ms" leaves "500m", which numbers() rejects.
double seconds(const XMLElement& animation, const std::string& key) {
    std::string text = attribute(animation, key);
    auto value = numbers(text.substr(0, text.find('s')));
    return value.size() == 1 ? value[0] : 0;
}

// One animateTransform, read once: its steps, its timing, and the transform its element holds of its own.
struct Track {
    std::vector<std::vector<double>> steps;
    double begin = 0;
    double dur = 0;
    bool translate = false;
    // Stays empty when the element has no transform. It is what at() returns until begin is
    // reached, so it decides where a late drawing waits.
    std::vector<double> own;
};

// An element's animations and the elements below it that animate, in document order.
struct Animated {
    std::vector<Track> tracks;
    std::vector<Animated> children;
};

// An animateTransform acts on its parent, so its track is stored with the element that holds it
// and not as a child. Recursion then keeps the nesting, which pose() needs to hide everything
// below a drawing that is off the canvas.
Animated animated(const XMLElement& element) {
    Animated out;
    for (const auto& child : element.children) {
        if (child.name != "animateTransform") continue;
        Track track{listed(child), seconds(child, "begin"), seconds(child, "dur"),
                    attribute(child, "type") == "translate", {}};
        std::string own = attribute(element, "transform");
        auto open = own.find('(');
        // Only the first function of the transform is read: "translate(188,52) scale(2)" gives
        // {188, 52}.
        if (open != std::string::npos) track.own = numbers(own.substr(open + 1, own.find(')') - open - 1));
        out.tracks.push_back(std::move(track));
    }
    for (const auto& child : element.children) {
        Animated below = animated(child);
        // Branches without any animation are dropped, as they look the same at every moment. A
        // branch that only has animated elements further down is kept, so that their tracks are
        // still reached.
        if (!below.tracks.empty() || !below.children.empty()) out.children.push_back(std::move(below));
    }
    return out;
}

// Where an animation stands at a moment, as a standard player reads it: before its begin the element keeps its
// own transform.
std::vector<double> at(const Track& track, double t) {
    const auto& steps = track.steps;
    // Without steps or a positive duration there is nothing to play; this also keeps the division
    // by dur below from dividing by zero.
    if (steps.empty() || track.dur <= 0) return {};
    if (t < track.begin) return track.own;
    if (steps.size() == 1) return steps[0];
    // The steps are spread evenly over the duration and the time wraps round at its end. For
    // "0;28;28;0" over 4 s, 1 s after begin is position 1 / 4 * 3 = 0.75, so the value is three
    // quarters of the way from 0 to 28, which is 21.
    double position = std::fmod(t - track.begin, track.dur) / track.dur * double(steps.size() - 1);
    // Rounding could carry the position up to the last step. The limit keeps k + 1 inside the
    // list, and the subtraction is sound because there are at least two steps here.
    std::size_t k = std::min(steps.size() - 2, std::size_t(position));
    double fraction = position - double(k);
    std::vector<double> out(std::max(steps[k].size(), steps[k + 1].size()), 0.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double a = i < steps[k].size() ? steps[k][i] : 0, b = i < steps[k + 1].size() ? steps[k + 1][i] : 0;
        out[i] = a + (b - a) * fraction;
    }
    return out;
}

// Everything on the canvas that an animation places at a moment; what is off the canvas counts as one mark.
void pose(const Animated& element, double t, bool hidden, std::vector<double>& out) {
    // The hidden flag is passed by value: it carries over to the later tracks of this element and
    // to everything below it, but not to its siblings.
    for (const auto& track : element.tracks) {
        auto value = at(track, t);
        if (track.translate && !value.empty() &&
            std::abs(value.size() > 1 ? value[1] : 0) + std::abs(value[0]) >= offStage)
            hidden = true;
        if (hidden) {
            // One fixed mark stands for any place off the canvas, so moving about out there is no
            // change of picture. It lies far from any value on the canvas, so a drawing that
            // appears or vanishes is always a large distance.
            out.push_back(-1e9);
        } else {
            out.insert(out.end(), value.begin(), value.end());
        }
    }
    for (const auto& child : element.children) pose(child, t, hidden, out);
}

// The share of its loop during which an animated figure shows the same picture.
double stillShare(const std::string& text) {
    XMLElement root = XMLElement::parse(text);
    double loop = 0;
    for (const XMLElement* element : root.all()) {
        // The longest duration is taken as the loop of the whole figure. Shorter tracks wrap round
        // inside it.
        if (element->name == "animateTransform") loop = std::max(loop, seconds(*element, "dur"));
    }
    // A figure without a running animation is still all the time. Returning here also spares the
    // sampling a loop of no length.
    if (loop <= 0) return 1;
    const Animated figure = animated(root);
    // A second loop, so that animations that begin late are in step.
    const int samples = 2000;
    std::vector<double> before;
    pose(figure, loop, false, before);
    int still = 0;
    for (int i = 1; i <= samples; ++i) {
        std::vector<double> now;
        pose(figure, loop + loop * i / samples, false, now);
        // Each sample is compared with the one before it, not with the first, so two different
        // pictures that are each held both count as still. Only the changes between them are lost.
        if (distance(now, before) < 0.01) ++still;
        before = std::move(now);
    }
    return double(still) / samples;
}

// What keeps a figure from being drawn the same everywhere: the overlay plays animateTransform by its own clock
// and nothing else, tints the figure through currentColor, and must never run script or fetch anything.
std::vector<std::string> figureFaults(const std::string& text, bool animated) {
    std::vector<std::string> faults;
    XMLElement root;
    try {
        root = XMLElement::parse(text);
    } catch (const std::exception& error) {
        // Without a tree there is nothing else to look at, so this fault is returned alone. The
        // faults below are gathered together, so that one run shows them all.
        return {std::string("not well-formed: ") + error.what()};
    }
    if (root.name != "svg") faults.push_back("root is not svg");
    if (attribute(root, "xmlns") != "http://www.w3.org/2000/svg") faults.push_back("no SVG namespace");
    auto box = numbers(attribute(root, "viewBox"));
    if (box.size() != 4 || box[2] <= 0 || box[2] != box[3]) faults.push_back("view box is not square");

    static const std::set<std::string> refused{"script", "foreignObject", "image", "use", "a", "style", "iframe",
                                               "audio", "video", "animate", "set", "animateMotion",
                                               "animateColor", "discard", "feImage"};
    static const std::set<std::string> paints{"fill", "stroke", "color", "stop-color", "flood-color"};
    bool moves = false;
    for (const XMLElement* element : root.all()) {
        if (refused.count(element->name)) faults.push_back("element " + element->name);
        for (const auto& [key, value] : element->attributes) {
            // Matches href and any prefixed form such as xlink:href. The length test makes sure
            // there is a prefix before the last five characters are cut out.
            if (key == "href" || (key.size() > 5 && key.substr(key.size() - 5) == ":href"))
                faults.push_back("reference " + value);
            if (key.rfind("on", 0) == 0) faults.push_back("event handler " + key);
            if (key == "style") faults.push_back("style attribute");
            if (value.find("url(") != std::string::npos) faults.push_back("url reference in " + key);
            if (paints.count(key) && value != "none" && value != "currentColor")
                faults.push_back(key + " is " + value + ", not currentColor");
        }
        // A rectangle counts as a background when its width and height are single numbers equal to
        // those of the view box; its position does not matter. The size test comes first because
        // box may hold fewer than four numbers.
        if (element->name == "rect" && box.size() == 4 && numbers(attribute(*element, "width")) == std::vector{box[2]} &&
            numbers(attribute(*element, "height")) == std::vector{box[3]})
            faults.push_back("background rectangle");
        if (element->name != "animateTransform") continue;
        if (!animated) faults.push_back("a still figure animates");
        std::string type = attribute(*element, "type");
        if (attribute(*element, "attributeName") != "transform") faults.push_back("animates another attribute");
        if (type != "translate" && type != "rotate" && type != "scale") faults.push_back("transform type " + type);
        if (attribute(*element, "repeatCount") != "indefinite") faults.push_back("does not loop");
        if (numbers(attribute(*element, "dur").substr(0, attribute(*element, "dur").find('s'))).size() != 1)
            faults.push_back("no duration");
        // A set, so that repeated steps count once: more than one entry means that at least two
        // steps are written differently, which is what counts as moving below.
        std::set<std::string> values;
        std::istringstream list(attribute(*element, "values"));
        for (std::string value; std::getline(list, value, ';');) values.insert(value);
        // The from and to pair stands in for a missing list here only. listed() reads just the
        // values attribute, so the tests on steps further down see an empty list for such an
        // animation.
        if (values.empty() && element->attributes.count("from") && element->attributes.count("to")) {
            values = {attribute(*element, "from"), attribute(*element, "to")};
        }
        if (values.empty()) faults.push_back("animateTransform without values");
        if (values.size() > 1) moves = true;
        auto steps = listed(*element);
        // A rotation may have at most two steps and must begin at 0: "0;30" passes, "0;30;0" and
        // "10;40" do not.
        if (type == "rotate" && (steps.size() > 2 || (!steps.empty() && !steps.front().empty() && steps.front()[0] != 0)))
            faults.push_back("a rotation QtSvg 6.4 turns wrongly (it turns by the step between two values only)");
        if (type != "rotate") {
            // Two steps may lie any distance apart; the rule is for longer lists. There each step
            // must repeat the last one or jump by at least offStage: "0,0;0,1e6;0,0" passes,
            // "0,0;5,0;0,0" fails at its first change of 5. One report per animation is enough.
            for (std::size_t i = 1; steps.size() > 2 && i < steps.size(); ++i) {
                if (steps[i] != steps[i - 1] && distance(steps[i], steps[i - 1]) < offStage) {
                    faults.push_back("a list QtSvg 6.4 plays out of step (only a jump on or off the canvas is safe)");
                    break;
                }
            }
        }
    }
    // Judged over the whole figure: one animation with two different steps is enough, and the
    // others may stand still.
    if (animated && !moves) faults.push_back("the animated figure does not move");
    return faults;
}

// Gives an empty string only for an empty list, as every fault has a text. The tests compare with
// "" for that reason.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : "; ") + part;
    return out;
}

TEST(ShippedFigures, EveryFigureTheLibraryOrTheKitTilesNameIsAnAnimatedAndAStillFigure) {
    // A set, because many versions may name the same figure and some tiles may be named by a
    // version as well. Each figure is then checked once.
    std::set<std::string> names(kitTileFigures.begin(), kitTileFigures.end());
    for (const auto& version : testing::shippedCatalogue().versions()) names.insert(version.figure);

    auto folder = resourceDirectory() / "Exercises";
    for (const auto& name : names) {
        for (bool animated : {true, false}) {
            auto file = folder / (name + (animated ? ".svg" : "-still.svg"));
            SCOPED_TRACE(file.filename().string());
            // Ends the test at the first missing file, before anything tries to read it.
            ASSERT_TRUE(std::filesystem::exists(file));
            EXPECT_EQ(join(figureFaults(testing::readFile(file), animated)), "");
        }
    }
}

TEST(ShippedFigures, EveryDrawingStaysOnTheCanvasAndEveryInsetIsWholeAndClear) {
    std::set<std::string> names(kitTileFigures.begin(), kitTileFigures.end());
    for (const auto& version : testing::shippedCatalogue().versions()) names.insert(version.figure);
    auto folder = resourceDirectory() / "Exercises";
    for (const auto& name : names) {
        for (const char* suffix : {".svg", "-still.svg"}) {
            SCOPED_TRACE(name + suffix);
            auto faults = testing::figureLayoutFaults(XMLElement::parse(testing::readFile(folder / (name + suffix))));
            EXPECT_EQ(join(faults), "");
        }
    }
}

// Feeds the layout check drawings with a known flaw, so that a check grown too lenient fails here
// rather than quietly passing the shipped figures.
TEST(ShippedFigures, TheLayoutCheckSeesWhatLeavesTheCanvasAndWhatCrowdsAnInset) {
    const std::string head = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 240"><g fill="none" stroke="currentColor" stroke-width="4">)svg";
    const std::string tail = "</g></svg>";
    const std::string inset = R"svg(<g class="inset"><circle cx="188" cy="52" r="44" stroke-width="2"/><g transform="translate(188,52) scale(2)" stroke-width="3"><line x1="-10" y1="0" x2="10" y2="0"/></g></g>)svg";
    const std::string body = R"svg(<circle cx="120" cy="60" r="12"/><path d="M120,72 L120,138 Q110,180 120,222"/>)svg";
    // The frame, a body and an inset must pass first. Otherwise a fault in the shared parts would
    // make every case below succeed for the wrong reason.
    ASSERT_EQ(join(testing::figureLayoutFaults(XMLElement::parse(head + body + inset + tail))), "");
    // A flip-book drawing counts wherever it is shown, though it waits off the canvas.
    const std::string flipped = R"svg(<g transform="translate(0,1e6)"><animateTransform attributeName="transform" type="translate" values="0,0;0,1e6" dur="2s" repeatCount="indefinite"/>)svg";

    // Several cases miss by very little on a canvas of 240. The line at 239 reaches 241 with half
    // its stroke of 4, the moved circle reaches 200 + 36 + 5 = 241, and the cut inset reaches 196
    // + 44 + 1 = 241. The curve's control point at -20 pulls its middle to -5. The head's centre
    // is about 40 from the centre of the inset, inside its radius of 44.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"a line past the edge", R"svg(<line x1="200" y1="200" x2="250" y2="200"/>)svg"},
        {"a stroke past the edge", R"svg(<line x1="10" y1="239" x2="100" y2="239"/>)svg"},
        {"a group moved past the edge", R"svg(<g transform="translate(200,0)"><circle cx="36" cy="120" r="5"/></g>)svg"},
        {"a curve past the edge", R"svg(<path d="M10,120 Q-20,150 10,180"/>)svg"},
        {"a shown drawing past the edge", flipped + R"svg(<line x1="120" y1="-5" x2="120" y2="40"/></g>)svg"},
        {"an inset cut by the corner", R"svg(<g class="inset"><circle cx="196" cy="44" r="44" stroke-width="2"/></g>)svg"},
        {"an inset spilling over its ring", R"svg(<g class="inset"><circle cx="188" cy="52" r="44" stroke-width="2"/><g transform="translate(188,52) scale(2)"><line x1="0" y1="0" x2="22" y2="0"/></g></g>)svg"},
        {"a head behind the inset", R"svg(<circle cx="150" cy="40" r="12"/>)svg" + inset},
        {"an arm behind the inset", R"svg(<line x1="120" y1="90" x2="200" y2="60"/>)svg" + inset},
        {"a filled shape round the inset", R"svg(<path d="M130,0 L240,0 L240,110 L130,110 Z" fill="currentColor" stroke="none"/>)svg" + inset},
    };
    for (const auto& [what, drawing] : cases) {
        EXPECT_NE(join(testing::figureLayoutFaults(XMLElement::parse(head + drawing + tail))), "") << what;
    }
}

// Every stage has to be a hold; one moving stage takes the version out of the stillness test. An
// empty list of stages would count as held, since all_of is true for it.
bool heldStill(const Version& version) {
    return std::all_of(version.dose.stages.begin(), version.dose.stages.end(), [](const DoseStage& stage) {
        return stage.mode == DoseMode::hold || stage.mode == DoseMode::holdReps;
    });
}

TEST(ShippedFigures, AHeldPositionStaysStillForMostOfItsLoop) {
    auto folder = resourceDirectory() / "Exercises";
    // Many versions share a figure: each is measured once.
    std::map<std::string, double> shares;
    for (const auto& version : testing::shippedCatalogue().versions()) {
        if (!heldStill(version)) continue;
        SCOPED_TRACE(version.id.rawValue);
        // Inserts 0 under a new file name and reports that it is fresh; only then is the figure
        // sampled. The expectation still runs for each version, so a figure that fails is reported
        // under every version that uses it.
        auto [share, fresh] = shares.try_emplace(version.figureFile());
        if (fresh) share->second = stillShare(testing::readFile(folder / version.figureFile()));
        EXPECT_GE(share->second, 2.0 / 3);
    }
}

// What an animated figure shows at a moment: every placed drawing, as the standard player reads it.
std::vector<double> pictureAt(const Animated& figure, double t) {
    std::vector<double> out;
    pose(figure, t, false, out);
    return out;
}

double loopSeconds(const XMLElement& root) {
    double loop = 0;
    for (const XMLElement* element : root.all()) {
        if (element->name == "animateTransform") loop = std::max(loop, seconds(*element, "dur"));
    }
    return loop;
}

TEST(ShippedFigures, AHoldRunsOnTheCardsClockAndChangesSidesOnTheSwitchCall) {
    // The card calls "Switch sides." at half its seconds. Each side's picture holds from shortly after the side
    // begins until the figure eases out: no sooner than 2.5 s before the call, and taken up again by 1.25 s after it.
    constexpr double easeIn = 1.25, easeOut = 2.5, step = 0.25;
    auto folder = resourceDirectory() / "Exercises";
    for (const auto& version : testing::shippedCatalogue().versions()) {
        // Looks at the first stage only and leaves out holdReps, unlike heldStill(). front() needs
        // every version to have at least one stage.
        if (version.dose.stages.front().mode != DoseMode::hold) continue;
        SCOPED_TRACE(version.id.rawValue);
        XMLElement root = XMLElement::parse(testing::readFile(folder / version.figureFile()));
        const Animated figure = animated(root);
        const double card = version.seconds, loop = loopSeconds(root);
        // The windows below are cut from the card's seconds but played on the figure's loop. Were
        // the two to differ, the sides would drift apart from the call, so the test ends here.
        ASSERT_NEAR(loop, card, 0.01);
        const int sides = version.sides == Sides::eachSide ? 2 : 1;
        const double share = card / sides;
        std::vector<std::vector<double>> held;
        for (int side = 0; side < sides; ++side) {
            // A second loop, so that animations that begin late are in step.
            const double begin = loop + side * share;
            // The middle of the side serves as the reference picture, as it lies farthest from
            // both changes.
            held.push_back(pictureAt(figure, begin + share / 2));
            // For a card of 30 s with two sides, each share is 15 s: the first side is compared
            // from 1.5 s until just before 12.5 s, the second from 16.5 s until just before 27.5
            // s. A share of 4 s or less leaves no moment to compare.
            for (double t = begin + easeIn + step; t < begin + share - easeOut; t += step) {
                ASSERT_LT(distance(pictureAt(figure, t), held.back()), 0.01)
                    << "side " << side + 1 << " moves at " << t - loop << " s";
            }
        }
        // Stillness alone would also pass a figure that never changes sides, so the two reference
        // pictures must differ.
        if (sides == 2) {
            EXPECT_GT(distance(held[0], held[1]), 0.01) << "both sides show the same picture";
        }
    }
}

TEST(ShippedFigures, TheStillnessCheckSeesAPulsingStretch) {
    // Easing in and out around a short pause, as the figures once did: a pulsed stretch.
    const std::string pulse = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 240"><g transform="rotate(0)"><animateTransform attributeName="transform" type="rotate" values="0;28;28;0" dur="4s" repeatCount="indefinite"/><line x1="0" y1="0" x2="0" y2="9"/></g></svg>)svg";
    // Of the three equal parts of this loop only the middle one, from 28 to 28, is still, so the
    // share is about a third.
    EXPECT_LT(stillShare(pulse), 0.5);
    // A flip-book that shows a held drawing for most of the loop.
    const std::string held = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 240"><g transform="translate(0,1e6)"><animateTransform attributeName="transform" type="translate" values="0,0;0,0;0,0;0,0;0,1e6;0,0" dur="5s" repeatCount="indefinite"/><line x1="0" y1="0" x2="0" y2="9"/></g><g transform="translate(0,1e6)"><animateTransform attributeName="transform" type="translate" values="0,1e6;0,1e6;0,1e6;0,1e6;0,0;0,1e6" dur="5s" repeatCount="indefinite"/><line x1="0" y1="0" x2="9" y2="0"/></g></svg>)svg";
    // Three of the five parts hold outright. In the other two the drawings travel 1e6 and are off
    // the canvas for all but about a hundredth of the time, which counts as still, so the share
    // comes close to 1.
    EXPECT_GT(stillShare(held), 0.6);
}

TEST(ShippedFigures, TheCheckRefusesWhatAFigureMustNotHold) {
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 240">)";
    const std::string spin =
        R"(<g><animateTransform attributeName="transform" type="translate" values="0,0;0,1e6;0,0" dur="4s" repeatCount="indefinite"/><line x1="0" y1="0" x2="0" y2="9" stroke="currentColor"/></g>)";
    // One moving and one still figure must pass as they are, since the cases below are built from
    // the same pieces.
    ASSERT_EQ(join(figureFaults(head + spin + "</svg>", true)), "");
    ASSERT_EQ(join(figureFaults(head + R"(<circle r="4" fill="currentColor"/></svg>)", false)), "");

    struct Case {
        const char* what;
        std::string text;
        bool animated;
    };
    // Each case is kept sound apart from the flaw it names, so that no other rule hides a missing
    // one. The geometry animation, for example, also holds the accepted moving group; without it
    // the figure would be refused for not moving.
    const std::vector<Case> cases{
        {"unclosed element", head + "<g></svg>", false},
        {"doctype", "<!DOCTYPE svg>" + head + "</svg>", false},
        {"unquoted attribute", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox=0></svg>)", false},
        {"oblong view box", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 240 120"></svg>)", false},
        {"script", head + "<script>alert(1)</script></svg>", false},
        {"external reference", head + R"(<image href="https://example.com/a.png"/></svg>)", false},
        {"event handler", head + R"(<g onload="go"/></svg>)", false},
        {"geometry animation", head + spin + R"(<circle r="4"><animate attributeName="r" values="4;8" dur="1s" repeatCount="indefinite"/></circle></svg>)", true},
        {"colour of its own", head + R"(<line x1="0" y1="0" x2="9" y2="9" stroke="#ffffff"/></svg>)", false},
        {"background", head + R"(<rect width="240" height="240" fill="currentColor"/></svg>)", false},
        {"still that moves", head + spin + "</svg>", false},
        {"animated that stands still", head + "<line x1=\"0\" y1=\"0\" x2=\"9\" y2=\"9\"/></svg>", true},
        {"plays once", head + R"(<g><animateTransform attributeName="transform" type="rotate" values="0;30" dur="4s"/></g></svg>)", true},
        {"rotation through a list", head + R"(<g><animateTransform attributeName="transform" type="rotate" values="0;30;0" dur="4s" repeatCount="indefinite"/></g></svg>)", true},
        {"rotation from an angle", head + R"(<g><animateTransform attributeName="transform" type="rotate" values="10;40" dur="4s" repeatCount="indefinite"/></g></svg>)", true},
        {"small steps of a list", head + R"(<g><animateTransform attributeName="transform" type="translate" values="0,0;5,0;0,0" dur="4s" repeatCount="indefinite"/></g></svg>)", true},
        {"skew", head + R"(<g><animateTransform attributeName="transform" type="skewX" values="0;30" dur="4s" repeatCount="indefinite"/></g></svg>)", true},
    };
    for (const auto& c : cases) {
        // Asks only that some fault is found, not which one. A new case should therefore break a
        // single rule where it can.
        EXPECT_NE(join(figureFaults(c.text, c.animated)), "") << c.what;
    }
}

} // namespace
} // namespace brevora
