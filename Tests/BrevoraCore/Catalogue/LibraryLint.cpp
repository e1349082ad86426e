/*
 * Reads a loaded catalogue for content that decodes well but contradicts itself: cues against
 * safety tags, doses against card times, appended sentences against the body's position. Each
 * check walks the catalogue by itself, changes nothing and returns one line per fault, with an
 * empty list when it finds none, so the checks can run in any order. Many of them judge a version
 * by phrases in its cue through says and saysAny, so the wording of the library and the phrase
 * lists have to change together. The time checks share sideWorkSeconds.
 */
#include "LibraryLint.hpp"

#include <algorithm>
#include <cctype>
#include <functional>

namespace brevora::testing {

namespace {

const SafetyTag chairTag("seated_on_chair_dynamic");
const SafetyTag handsTag("hands_bear_weight");
const SafetyTag hingeTag("hip_hinge");
const SafetyTag wristTag("wrist_end_range");
const SafetyTag floorTag("floor_work");

// Seconds to get into position for one side, or to come out and change over.
constexpr double settingSeconds = 5;
// One repetition without a tempo of its own: a controlled second or so each way.
constexpr double phaseSeconds = 1.5;
// The rest between two holds of a set.
constexpr double relaxSeconds = 2;

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The phrase starts a word of the text (so "stand" finds "stands" but not "understand").
bool says(const std::string& text, const std::string& phrase) {
    // Only the text is put in lower case, so a phrase has to be given in lower case to be found.
    const std::string haystack = lower(text);
    // The search goes on after a hit in the middle of a word: in "understand, then stand" the
    // second one counts. The end of the word is left open, so "breath" finds "breathing".
    for (auto at = haystack.find(phrase); at != std::string::npos; at = haystack.find(phrase, at + 1)) {
        if (at == 0 || !std::isalpha(static_cast<unsigned char>(haystack[at - 1]))) return true;
    }
    return false;
}

bool saysAny(const std::string& text, std::initializer_list<const char*> phrases) {
    return std::any_of(phrases.begin(), phrases.end(), [&](const char* phrase) { return says(text, phrase); });
}

std::string fault(const Version& version, const std::string& why) {
    return version.id.rawValue + ": " + why;
}

bool onChair(const Version& version) {
    return version.uses(Prop::chair) || version.uses(Prop::fixedChair);
}

std::optional<Joint> region(const Catalogue& catalogue, const Version& version) {
    // The version's own region wins over its move's; with neither, the answer is empty and equals
    // no joint.
    if (version.hurtRegion) return version.hurtRegion;
    const Move* move = catalogue.move(version);
    return move ? move->hurtRegion : std::nullopt;
}

} // namespace

std::vector<std::string> chairTagFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        if (!onChair(version) || version.has(chairTag)) continue;
        // The position settles the matter without the cue; the phrases are for versions whose
        // position does not show the shift. Each version gets one fault at most.
        if (version.position == Position::seatedToStanding) {
            faults.push_back(fault(version, "stands up from the chair without the chair tag"));
        } else if (saysAny(version.cue, {"sideways", "edge of your chair", "edge of the chair", "edge of the seat", "stand", "sit down",
                                        "sit back down"})) {
            faults.push_back(fault(version, "shifts its weight on the chair without the chair tag"));
        }
    }
    return faults;
}

std::vector<std::string> weightOnHandsFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        const auto& cue = version.cue;
        // A surface and a part of the arm must both be named, anywhere in the cue: "hands on the
        // wall" does, "back on the wall" does not.
        bool handsDown = (saysAny(cue, {"on the desk", "on a steady desk", "on the wall", "on the floor"}) &&
                          saysAny(cue, {"hand", "forearm", "palm"})) ||
                         says(cue, "hands and knees");
        bool leansOnThem = version.has(hingeTag) ||
                           saysAny(cue, {"lean", "walk your feet back", "lower your chest", "press away",
                                         "press back", "hands and knees"});
        // Position or palm contact is enough by itself; hands that merely rest on a surface count
        // only when the body also leans on them.
        bool bears = version.position == Position::plank || version.position == Position::quadruped ||
                     version.contact == Contact::palms || (handsDown && leansOnThem);
        if (bears && !version.has(handsTag)) faults.push_back(fault(version, "hands bear weight without the tag"));
        // A version that carries the tag goes on even when the cue shows no weight on the hands,
        // because the tag too calls for a contact.
        if (!bears && !version.has(handsTag)) continue;
        if (!version.contact) {
            faults.push_back(fault(version, "hands bear weight but nothing says what touches the surface"));
        } else if (version.contact == Contact::forearms ? !says(cue, "forearm") : version.contact != Contact::palms) {
            // Forearm contact passes when the cue names the forearm, palm contact passes as it is,
            // and any other contact is a fault.
            faults.push_back(fault(version, "the contact is not what the cue puts down"));
        }
    }
    return faults;
}

std::vector<std::string> wristStretchFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        if (version.type == VersionType::stretch && region(catalogue, version) == Joint::wrists &&
            !version.has(wristTag)) {
            faults.push_back(fault(version, "stretches the wrist without the end-of-range tag"));
        }
    }
    return faults;
}

std::vector<std::string> wristTingleFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        // The cut-off stem finds tingle, tingles and tingling alike.
        if (version.has(wristTag) && !says(version.cue, "tingl"))
            faults.push_back(fault(version, "a wrist at the end of its range without stopping at tingling"));
    }
    return faults;
}

double sideWorkSeconds(const Version& version, const DoseStage& stage) {
    // The top of a range is used so that the longest dose has to fit; a range that is not given
    // takes no time.
    auto top = [](const std::optional<DoseRange>& range) { return range ? double(range->max) : 0.0; };
    switch (stage.mode) {
    case DoseMode::reps: {
        double rep = 2 * phaseSeconds;
        if (stage.tempo) {
            const Tempo& tempo = *stage.tempo;
            // A missing way up or down takes the usual 1.5 s, but a missing hold takes none: up to
            // 2 s up, 3 s down and 1 s held make 6 s a repetition.
            rep = (tempo.up ? top(tempo.up) : phaseSeconds) + (tempo.down ? top(tempo.down) : phaseSeconds) +
                  top(tempo.hold);
        }
        // "Circles each way" on one side is twice the count.
        double ways = version.sides == Sides::eachSide && says(version.cue, "each way") ? 2 : 1;
        return top(stage.reps) * rep * ways;
    }
    case DoseMode::hold: return top(stage.holdSeconds);
    // The rest is counted after the last hold too: 3 holds of 10 s need 3 x 12 = 36 s.
    case DoseMode::holdReps: return top(stage.holds) * (top(stage.holdSeconds) + relaxSeconds);
    case DoseMode::timed: return top(stage.durationSeconds);
    }
    return 0;
}

std::vector<std::string> sideTimeFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        if (version.sides != Sides::eachSide) continue;
        // Each dose is paired with the length of the card it is shown on, as the first-run dose
        // has seconds of its own. The pointers lead into the version, which outlives the list.
        std::vector<std::pair<const DoseStage*, int>> showings;
        for (const auto& stage : version.dose.stages) showings.emplace_back(&stage, version.seconds);
        if (version.firstRunDose) showings.emplace_back(&version.firstRunDose->stage, version.firstRunDose->seconds);
        for (const auto& [stage, seconds] : showings) {
            // The switch comes halfway, and getting into position is part of the half: on a 60 s
            // card 8 plain repetitions need 24 + 5 = 29 s and pass, 10 need 35 s against 30 and do
            // not.
            double needed = sideWorkSeconds(version, *stage) + settingSeconds;
            if (needed > seconds * 0.5) {
                faults.push_back(fault(version, "one side needs " + std::to_string(int(needed)) + " s but the switch comes at " +
                                                    std::to_string(seconds * 0.5).substr(0, 4) + " s"));
                break;
            }
        }
    }
    return faults;
}

std::vector<std::string> appendedCueFaults(const Catalogue& catalogue) {
    auto upright = [](const Version& v) {
        return v.position == Position::standing || v.position == Position::seated ||
               v.position == Position::seatedToStanding;
    };
    // The postures keep a copy of this lambda, which refers to upright, so upright has to live as
    // long as the list.
    auto armsFree = [&](const Version& v) { return upright(v) && !v.contact; };
    auto standing = [](const Version& v) {
        return v.position == Position::standing || v.position == Position::seatedToStanding;
    };
    auto seated = [](const Version& v) {
        return v.position == Position::seated || v.position == Position::seatedToStanding;
    };
    struct Posture {
        const char* phrase;
        std::function<bool(const Version&)> fits;
        const char* needs;
    };
    const std::vector<Posture> postures{
        {"lean back", upright, "an upright body"},
        {"elbows close to your sides", armsFree, "arms free of any surface"},
        {"elbows at your sides", armsFree, "arms free of any surface"},
        {"elbows in", armsFree, "arms free of any surface"},
        {"stand tall", standing, "standing"},
        {"sit tall", seated, "sitting"},
        {"feet flat", upright, "feet on the floor"},
        {"pull only", [](const Version& v) { return saysAny(v.cue, {"pull", "draw", "with the other hand"}); },
         "a cue that pulls"},
    };
    std::vector<std::string> faults;
    auto check = [&](const std::string& sentence, const Version& version, const std::string& source) {
        for (const auto& posture : postures) {
            if (says(sentence, posture.phrase) && !posture.fits(version)) {
                faults.push_back(fault(version, source + " says \"" + posture.phrase + "\", which needs " +
                                                    posture.needs));
            }
        }
    };
    const auto& rules = catalogue.rules();
    for (const auto& version : catalogue.versions()) {
        for (const auto& rule : rules.tagRules) {
            if (rule.action != RuleAction::cue || !rule.cue || !rule.matches(version)) continue;
            // A matching rule's sentence counts only when the rules as a whole settle on a cue for
            // this trigger; with another action, such as hide, it is passed over.
            if (rules.action(rule.trigger, version) != RuleAction::cue) continue;
            check(*rule.cue, version, "the rule " + rule.trigger.rawValue() + " " + rule.tag.rawValue);
        }
        for (const auto& tagCue : rules.global.tagCues) {
            if (version.has(tagCue.tag)) check(tagCue.cue, version, "the tag cue of " + tagCue.tag.rawValue);
        }
        const Move* move = catalogue.move(version);
        if (move && move->techniqueCue) check(*move->techniqueCue, version, "the technique cue of " + move->id.rawValue);
    }
    return faults;
}

std::vector<std::string> cardTimeFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        // Versions done one side after the other are left to sideTimeFaults, which holds them to
        // half the card.
        if (version.sides == Sides::eachSide || version.type == VersionType::cardio) continue;
        // An alternating count is said per side ("each side", "each leg", "each way").
        double turns = version.sides == Sides::alternating &&
                               saysAny(version.cue, {"each side", "each leg", "each way", "each arm"})
                           ? 2
                           : 1;
        for (const auto& stage : version.dose.stages) {
            // Twelve plain repetitions for each leg need 12 x 3 x 2 = 72 s, too long for a 60 s
            // card. The doubling for "each way" in sideWorkSeconds applies to eachSide alone, so
            // nothing is doubled twice.
            double needed = sideWorkSeconds(version, stage) * turns;
            if (needed > version.seconds) {
                faults.push_back(fault(version, "the dose needs " + std::to_string(int(needed)) + " s of a " +
                                                    std::to_string(version.seconds) + " s card"));
                break;
            }
        }
    }
    return faults;
}

namespace {

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    // The added space ends the last word, which would otherwise not be stored. Digits part words
    // and are dropped: "hold 5 seconds" gives hold and seconds.
    for (char c : lower(text) + " ") {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
            word += c;
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

// The two texts share three words in a row.
bool overlaps(const std::string& a, const std::string& b) {
    auto x = words(a), y = words(b);
    // Adding 3 to i, not taking it from the size, keeps a text of fewer than three words from
    // wrapping the unsigned size; such a text never overlaps.
    for (std::size_t i = 0; i + 3 <= x.size(); ++i) {
        for (std::size_t j = 0; j + 3 <= y.size(); ++j) {
            if (std::equal(x.begin() + long(i), x.begin() + long(i) + 3, y.begin() + long(j))) return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> repeatedTagCueFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        for (const auto& tagCue : catalogue.rules().global.tagCues) {
            if (version.has(tagCue.tag) && overlaps(version.cue, tagCue.cue))
                faults.push_back(fault(version, "says again what the " + tagCue.tag.rawValue + " sentence says"));
        }
    }
    return faults;
}

std::vector<std::string> chairLeverFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        // "turn" finds "turning" but not "return", since a phrase must start a word.
        if (!onChair(version) || !saysAny(version.cue, {"turn", "twist", "rotate"})) continue;
        if (saysAny(version.cue, {"hold the side of your chair", "hold your chair", "hold the chair", "grip the chair",
                                  "chair back", "the back of your chair", "armrest"}))
            faults.push_back(fault(version, "turns by levering on the chair, which swivels"));
    }
    return faults;
}

std::vector<std::string> floorPushFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        if (version.type != VersionType::strength || !version.has(handsTag) || !version.has(floorTag)) continue;
        auto action = catalogue.rules().action(RuleTrigger::carefulWith(Joint::shoulders), version);
        // With no rule for sore shoulders the action is empty, which equals neither of the two, so
        // that is a fault as well.
        if (action != RuleAction::swap && action != RuleAction::hide)
            faults.push_back(fault(version, "a push on the floor is still offered for sore shoulders"));
    }
    return faults;
}

std::vector<std::string> shoulderPositionFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        if (!saysAny(version.cue, {"shoulder height", "behind you", "behind your back", "on your head", "overhead",
                                   "above your head"}))
            continue;
        // Any action will do here, even a cue, whereas floorPushFaults asks for swap or hide.
        if (!catalogue.rules().action(RuleTrigger::carefulWith(Joint::shoulders), version))
            faults.push_back(fault(version, "puts the arms where a sore shoulder minds, with no shoulder rule"));
    }
    return faults;
}

std::vector<std::string> breathingFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        if (version.type == VersionType::isometric && !saysAny(version.cue, {"breath"}))
            faults.push_back(fault(version, "a held effort without a word on breathing"));
    }
    return faults;
}

std::vector<std::string> bandFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    for (const auto& version : catalogue.versions()) {
        // A band listed only as an alternative counts too.
        if (version.equipment != Equipment::band &&
            !std::count(version.equipmentOr.begin(), version.equipmentOr.end(), Equipment::band))
            continue;
        if (saysAny(version.cue, {"stand on", "sole", "under your feet", "round your feet", "around your feet"}) &&
            !says(version.cue, "in shoes"))
            faults.push_back(fault(version, "a band under the feet without shoes"));
        // The check is said in the version's own cue: a tag's sentence loses the race for the one appended
        // sentence to a careful-with or technique cue, so it would drop out for the users who need it most.
        if (!says(version.cue, "check the band for nicks"))
            faults.push_back(fault(version, "a band without the check for nicks"));
    }
    return faults;
}

std::vector<std::string> ladderHoldFaults(const Catalogue& catalogue) {
    auto longest = [](const DoseStage& stage) { return stage.holdSeconds ? stage.holdSeconds->max : 0; };
    std::vector<std::string> faults;
    for (const auto& move : catalogue.moves()) {
        // Starts empty for each move, so its lowest rung is compared with nothing.
        const Version* below = nullptr;
        for (int rung : catalogue.rungs(move.id, true)) {
            for (const auto& version : catalogue.versions(move.id, rung)) {
                if (!version.isWaveOne()) continue;
                const auto& stages = version.dose.stages;
                // Compares where this rung starts with where the one below ends: a last stage of
                // 30 s holds followed by a first stage of 20 s is a fault, and 30 s or more
                // passes. front and back need at least one stage.
                if (below && stages.front().mode == DoseMode::holdReps &&
                    below->dose.stages.back().mode == DoseMode::holdReps &&
                    longest(stages.front()) < longest(below->dose.stages.back()))
                    faults.push_back(fault(version, "holds shorter than " + below->id.rawValue + ", the rung below"));
            }
            auto here = catalogue.versions(move.id, rung);
            auto first = std::find_if(here.begin(), here.end(), [](const Version& v) { return v.isWaveOne(); });
            // The first wave-one version stands for the rung, and a rung without one leaves the
            // earlier rung as the measure. The pointer comes from the catalogue because here ends
            // with this pass.
            if (first != here.end()) below = catalogue.version(first->id);
        }
    }
    return faults;
}

std::vector<std::string> stopMessageFaults(const Catalogue& catalogue) {
    std::vector<std::string> faults;
    const std::string& message = catalogue.rules().global.stopMessage;
    // Each sign that is missing gives a line of its own; the wording must match from the start of
    // a word.
    for (const char* sign : {"chest pain", "dizziness", "trouble breathing", "numbness"}) {
        if (!says(message, sign)) faults.push_back(std::string("stop message: does not name ") + sign);
    }
    return faults;
}

} // namespace brevora::testing
