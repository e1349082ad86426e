/*
 * Replays a scripted scenario against one engine and turns what happens into text that a test can
 * compare line by line. The first JSON line builds a Scenario, which owns the engine, the settings
 * snapshot, the salt and the calendar; each later line goes through run(), which makes one engine
 * call and then describes the engine. State carries over from line to line, so the order of the
 * lines matters. The description helpers read the engine after the call, and only the label
 * section also needs the ring as it was before. Malformed times, salts and call names throw, which
 * ends the whole run.
 */
#include "EngineScenario.hpp"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Engine/Engine.hpp"
#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/Picker/RandomSource.hpp"
#include "Tests/BrevoraCore/Picker/PickerFixture.hpp"
#include "Tests/Support/TemporaryDirectory.hpp"

namespace brevora::testing {

namespace {

using nlohmann::json;

// The length is checked first, so the loop can take two digits per byte without running past the
// end: "0aff" at the start gives the bytes 10 and 255.
std::vector<std::uint8_t> saltFromHex(const std::string& hex) {
    if (hex.size() != 2 * promptSaltLength) throw std::invalid_argument("a salt is 32 hex digits");
    std::vector<std::uint8_t> salt;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        salt.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return salt;
}

// Three decimals are always printed, so the loop stops at the point at the latest and never eats
// the zeros of a whole number: 0.250 becomes "0.25", and 100.000 becomes "100." and then "100".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string result = text;
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
    return result;
}

// Unlike number(), this keeps trailing zeros, so 0.5 reads "0.500" and the rounding to three
// decimals stays visible.
std::string fixed3(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// An absent value prints as "-", which keeps it apart from a real 0 or false. The bool and double
// branches come before std::to_string because that would print a bool as 1 or 0 and a double with
// six decimals.
template <class T>
std::string optionalText(const std::optional<T>& value) {
    if (!value) return "-";
    if constexpr (std::is_same_v<T, bool>) return *value ? "true" : "false";
    else if constexpr (std::is_same_v<T, double>) return number(*value);
    else return std::to_string(*value);
}

// Holds what must outlive a single line. The salt and the settings are kept here and not only in
// the engine, because prompts are featurized here and most engine calls take the settings as an
// argument.
class Scenario {
public:
    // The calendar, salt and seed are required, so a header without one of them throws; the rest
    // have defaults. The seed comes from the header so that a scenario draws the same random
    // sequence on each run.
    explicit Scenario(const json& header)
        : calendar_(header.at("calendar").get<std::string>(), header.value("locale", std::string("en_GB"))),
          salt_(saltFromHex(header.at("salt").get<std::string>())),
          settings_(patched(UserSettings::defaults(calendar_), header.value("settings", json::object())), calendar_),
          engine_(scenarioCatalogue(header), startingState(header), PromptRing(),
                  std::make_shared<SeededRandomSource>(header.at("seed").get<std::uint64_t>())),
          showBar_(header.value("bar", false)) {}

    // Each branch fills in what was called and, where there is something to report, the effects; a
    // "-" left in place means the call returned nothing to describe. Only events can fill in the
    // logged record.
    std::string run(const json& call) {
        const Date at = parseTime(call.at("at").get<std::string>());
        // Must be taken before the engine is touched, because labels() finds what the call changed
        // by comparing against it.
        const auto ringBefore = engine_.ring.records();
        std::string what;
        std::string effects = "-";
        std::string record = "-";
        if (call.contains("event")) {
            const auto kind = decodeEnum<HookEvent::Kind>(call.at("event"));
            what = call.at("agent").get<std::string>() + "/" + call.at("session").get<std::string>() + " " +
                   std::string(rawValue(kind));
            // The patch is applied before the bar is read and the event handled, so this event is
            // already decided under the new settings, and later lines keep them.
            if (call.contains("settings")) {
                settings_ = withPatch(call.at("settings"));
                what += " settings " + call.at("settings").dump();
            }
            // An empty "prompt" string still goes through the featurizer; only a missing key
            // leaves the event without features.
            std::optional<PromptFeatures> features;
            if (call.contains("prompt"))
                features = PromptFeaturizer::features(call.at("prompt").get<std::string>(), salt_);
            const HookEvent event(decodeEnum<Agent>(call.at("agent")), call.at("session").get<std::string>(), kind,
                                  features);
            // Taken before the event, as the decision sees it: the event adds nothing the bar reads.
            const auto bar = showBar_ ? engine_.barFraction(settings_, at) : std::nullopt;
            // The snapshot of the desk is built from this line alone, so signals do not carry over
            // to the next event.
            effects = describe(engine_.handle(event, desk(call.value("signals", json::object())), settings_, at));
            record = logged();
            // describeBar() reads the newest record in the ring, so it may run only when this
            // event has logged one.
            if (showBar_ && engine_.recordedPrompt()) record += ", " + describeBar(bar);
        } else {
            const auto name = call.at("call").get<std::string>();
            what = name;
            if (name == "settingsChanged") {
                // The engine is given both the old and the new settings, so the old ones have to
                // be saved before settings_ is overwritten.
                const auto before = settings_;
                settings_ = withPatch(call.at("settings"));
                what += " " + call.at("settings").dump();
                engine_.settingsChanged(before, settings_, at);
            } else if (name == "setPromptsOff") {
                const bool off = call.at("off").get<bool>();
                what += off ? "(true)" : "(false)";
                engine_.setPromptsOff(off);
            } else if (name == "saltReplaced") {
                // The salt here and the engine's notice change together: prompts on later lines
                // are featurized with the new salt, and the engine is told that the old one is
                // gone.
                salt_ = saltFromHex(call.at("salt").get<std::string>());
                engine_.saltReplaced();
            } else if (name == "eraseHistory") {
                engine_.eraseHistory();
            } else if (name == "ended") {
                const int slot = slotOf(call);
                const auto outcome = decodeEnum<Outcome>(call.at("outcome"));
                // The row goes through the JSON conversion in both directions, so the output shows
                // the same spelling that scenarios use, and a line without "row" reads as
                // notOffered.
                const auto row = call.value("row", json("notOffered")).get<RowResult>();
                const bool liftsLater = call.value("liftsLater", false);
                what += " #" + std::to_string(slot) + " " + std::string(rawValue(outcome)) + " row " +
                        json(row).get<std::string>() + (liftsLater ? " lifts later" : "");
                // The resulting settings changes are only counted in the output and not merged
                // into settings_. A scenario that needs them on later lines has to patch them in
                // itself.
                const auto result = engine_.ended(slot, outcome, row, at, settings_, liftsLater);
                effects = describe(result.acknowledgement, result.settingsChanges.size());
            } else if (name == "swap") {
                const int slot = slotOf(call);
                const auto reason = decodeEnum<SwapReason>(call.at("reason"));
                what += " #" + std::to_string(slot) + " " + std::string(rawValue(reason));
                // A swap may yield no replacement; the output then says "no card" in place of the
                // version, and the acknowledgement follows in both cases.
                const auto result = engine_.swap(slot, reason, at, settings_);
                effects = (result.card ? result.card->version.rawValue : std::string("no card")) + " " +
                          describe(result.acknowledgement, result.settingsChanges.size());
            } else if (name == "lifted") {
                const int slot = slotOf(call);
                what += " #" + std::to_string(slot);
                engine_.lifted(slot);
            } else if (name == "released") {
                // The boolean results are spelled out as changed or unchanged, which separates a
                // call that had no effect from one that reports nothing and leaves "-".
                effects = engine_.released(at, settings_) ? "changed" : "unchanged";
            } else if (name == "withdrawn") {
                const int slot = slotOf(call);
                what += " #" + std::to_string(slot);
                effects = engine_.withdrawn(slot, at, settings_) ? "changed" : "unchanged";
            } else if (name == "tryOne") {
                effects = describe(engine_.tryOne(at, settings_));
            } else if (name == "deferFirstRun") {
                effects = engine_.deferFirstRun(at, settings_) ? "changed" : "unchanged";
            } else if (name == "refresh") {
                engine_.refresh(at, settings_);
            } else if (name == "resume") {
                effects = engine_.resume(at) ? "changed" : "unchanged";
            } else if (name == "status") {
            } else {
                // "status" needs no action of its own because each output line ends with the
                // engine status. Any other unmatched name throws, so a misspelt call cannot pass
                // for one that changed nothing.
                throw std::invalid_argument("unknown call " + name);
            }
        }
        return describeTime(at) + " | " + what + " | effects " + effects + " | logged " + record + " | labels " +
               labels(ringBefore) + " | working " + working() + " | " + ring() + " | " + day() + " | " + pace() + " | " +
               today() + " | " + showing() + " | " + status(at);
    }

private:
    // Goes through JSON so that a patch names only what it changes. Merge patch rules apply:
    // nested objects merge key by key, arrays are replaced whole, and null removes a key. For
    // example, {"a":{"b":1,"c":2}} patched with {"a":{"b":5}} keeps "c" at 2. It is static because
    // the constructor uses it before the object is complete.
    static UserSettings patched(const UserSettings& user, const json& patch) {
        json value = user;
        value.merge_patch(patch);
        return value.get<UserSettings>();
    }

    // Starts from the current settings and not from the defaults, so patches on successive lines
    // add up. Only the user part is replaced; the rest of the snapshot is carried over.
    EngineSettings withPatch(const json& patch) const {
        auto copy = settings_;
        copy.user = patched(settings_.user, patch);
        return copy;
    }

    // The picker's fixture library, with a first-run dose on the version the header names.
    static Catalogue scenarioCatalogue(const json& header) {
        auto catalogue = pickerCatalogue();
        if (!header.contains("firstRun")) return catalogue;
        // The dose is set on a separate list of versions, and a new catalogue is then made from it
        // with the same moves and rules.
        auto versions = catalogue.versions();
        for (auto& version : versions)
            if (version.id == VersionID(header.at("firstRun").get<std::string>()))
                version.firstRunDose = Version::FirstRunDose{repsStage(3, 3), 20};
        return makeCatalogue(catalogue.moves(), versions, catalogue.rules());
    }

    // "stateFile" wins when both keys are present. Without either, an empty object is converted,
    // so the fresh state is whatever the conversion of EngineState makes of missing fields.
    static EngineState startingState(const json& header) {
        if (header.contains("stateFile"))
            return json::parse(readFile(fixturePath(header.at("stateFile").get<std::string>()))).get<EngineState>();
        return header.value("state", json::object()).get<EngineState>();
    }

    // The defaults describe a person active at an unlocked console with no modal window and no
    // microphone in use, so a scenario spells out only what departs from that.
    static MacSignals desk(const json& value) {
        MacSignals result;
        result.idleSeconds = value.value("idle", 0.0);
        result.screenLocked = value.value("locked", false);
        result.onConsole = value.value("console", true);
        result.modalWindow = value.value("modal", false);
        for (const auto& capture : value.value("mic", json::array()))
            result.micCaptures.push_back({capture.at("key").get<std::string>(), capture.value("call", false)});
        return result;
    }

    // "2026-10-25 02:30:00", optionally with seconds' fraction and a UTC offset " +01:00".
    Date parseTime(const std::string& text) const {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double second = 0;
        char sign = 0;
        int offsetHours = 0, offsetMinutes = 0;
        // The count of fields read tells the two forms apart: 6 without an offset, 9 with one. A
        // count of 7 or 8 means an offset that breaks off, and it is rejected like a time that is
        // too short. The blank before %c skips the space in front of the sign.
        const int read = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%lf %c%d:%d", &year, &month, &day, &hour, &minute,
                                     &second, &sign, &offsetHours, &offsetMinutes);
        if (read != 6 && read != 9) throw std::invalid_argument("not a local time: " + text);
        // The calendar takes whole seconds, so the fraction is split off and added back
        // afterwards: 7.25 becomes second 7 plus 0.25.
        const int whole = static_cast<int>(std::floor(second));
        const double fraction = second - whole;
        if (read == 9) {
            // The fields are read as if they were UTC and the offset is then subtracted, which
            // bypasses the local clock rules. "02:30:00 +01:00" gives 02:30 UTC minus 3600
            // seconds, that is 01:30 UTC.
            const double offset = (sign == '-' ? -1 : 1) * (offsetHours * 3600.0 + offsetMinutes * 60.0);
            return *utc_.date(year, month, day, hour, minute, whole) + fraction - offset;
        }
        // Without an offset the scenario's calendar resolves the time, including which reading of
        // a repeated hour is meant.
        return *calendar_.date(year, month, day, hour, minute, whole) + fraction;
    }

    // Prints the offset along with the local time, so the two readings of a repeated hour stay
    // distinguishable in the output.
    std::string describeTime(Date at) const {
        // Rounding down, and not towards zero, keeps the fraction from 0 up to 1 even for times
        // before the reference date.
        const auto seconds = std::floor(at.secondsSinceReference);
        const auto local = *calendar_.components(Date{seconds});
        // The local fields are read as UTC, and the distance to the real instant is the offset. At
        // 12:00 UTC with a local time of 14:00 the difference is 7200 seconds, so 120 minutes and
        // "+02:00".
        const Date wall = *utc_.date(local.year, local.month, local.day, local.hour, local.minute, local.second);
        const int offset = static_cast<int>(std::lround((wall - Date{seconds}) / 60));
        static const char* const weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        char text[64];
        // The calendar's weekday runs from 1 for Sunday to 7 for Saturday, while the table starts
        // at 0: 1 + 6 = 7 gives index 0, and 7 + 6 = 13 gives index 6.
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %s %02d:%02d:%02d", local.year, local.month, local.day,
                      weekdays[(local.weekday + 6) % 7], local.hour, local.minute, local.second);
        std::string result = text;
        // number() writes a half as "0.5", and dropping the first character leaves ".5" to follow
        // the seconds.
        if (const double fraction = at.secondsSinceReference - seconds; fraction > 0)
            result += number(fraction).substr(1);
        // The sign is printed separately and both parts use the absolute value, so -90 minutes
        // reads "-01:30" with no second minus sign in the minutes.
        std::snprintf(text, sizeof text, " %c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                      std::abs(offset) % 60);
        return result + text;
    }

    std::string clock(Date at) const {
        const auto local = *calendar_.components(at);
        char text[32];
        std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", local.month, local.day, local.hour, local.minute);
        return text;
    }

    // An empty list gives "[]", which differs from the "-" of a call that has no effects to
    // report.
    static std::string describe(const std::vector<Engine::Effect>& effects) {
        std::string result = "[";
        for (const auto& effect : effects) {
            // The opening bracket already counts as one character, so a longer text means that an
            // effect has been written and a comma is due.
            if (result.size() > 1) result += ", ";
            result += rawValue(effect.kind);
            if (effect.card) result += " " + std::to_string(effect.slotID) + " " + effect.card->version.rawValue;
        }
        return result + "]";
    }

    std::string logged() const {
        // This check guards back(): a line is described only if the last event logged a prompt,
        // and the new record is then the last one in the ring.
        if (!engine_.recordedPrompt()) return "-";
        const auto& r = engine_.ring.records().back();
        return "#" + std::to_string(r.id()) + " " + std::string(rawValue(r.head())) + " w=" + optionalText(r.w()) +
               " l=" + optionalText(r.l()) + " a=" + optionalText(r.a()) + " first=" + (r.first() ? "true" : "false") +
               " prev=" + optionalText(r.prev()) + " gap=" + optionalText(r.gap()) +
               " inHours=" + (r.inHours() ? "true" : "false") + " p=" + fixed3(r.p()) + " " + r.reason().name();
    }

    // The daily bar the decision met and the score the logged prompt had to reach against it.
    std::string describeBar(const std::optional<DailyBar::Result>& bar) const {
        // The engine can return no bar at all, and there is then no fraction to work out a
        // quantile from.
        if (!bar) return "no bar";
        std::string result = "bar " + fixed3(bar->fraction) + " of " + number(bar->expected) + " expected";
        if (bar->behind) result += ", behind";
        if (bar->room) result += ", room";
        const auto quantile = engine_.barQuantile(engine_.ring.records().back(), bar->fraction);
        return result + ", quantile " + (quantile ? fixed3(*quantile) : std::string("-"));
    }

    // Records are matched by id and not by position, because a call may add records or remove
    // them. Those added by this call are skipped here, as logged() reports them, and those that
    // vanished are not mentioned.
    std::string labels(const PromptRing::Records& before) const {
        std::map<std::int64_t, const PromptRecord*> earlier;
        // The map holds pointers into the caller's records, which stay alive in run() until the
        // whole line is built.
        for (const auto& r : before) earlier[r.id()] = &r;
        std::string result;
        for (const auto& r : engine_.ring.records()) {
            const auto it = earlier.find(r.id());
            if (it == earlier.end()) continue;
            const auto& old = *it->second;
            std::string changes;
            // A label that was cleared counts as a change too and reads "y45=-".
            if (r.y45() != old.y45()) changes += " y45=" + optionalText(r.y45());
            if (r.y120() != old.y120()) changes += " y120=" + optionalText(r.y120());
            if (r.dur() != old.dur()) changes += " dur=" + optionalText(r.dur());
            if (changes.empty()) continue;
            result += (result.empty() ? "#" : ", #") + std::to_string(r.id()) + changes;
        }
        return result.empty() ? "-" : result;
    }

    // How many logged prompts still carry text features and sketches.
    std::string ring() const {
        std::size_t features = 0;
        std::size_t sketches = 0;
        // Features and sketches are counted separately, so a record that has one without the other
        // shows as a difference between the two numbers.
        for (const auto& r : engine_.ring.records()) {
            if (r.hasFeatures()) ++features;
            if (r.v()) ++sketches;
        }
        return "ring " + std::to_string(engine_.ring.records().size()) + " (" + std::to_string(features) +
               " with text, " + std::to_string(sketches) + " sketched)";
    }

    std::string working() const {
        std::string result;
        for (const auto agent : engine_.workingAgents()) result += (result.empty() ? "" : ",") + std::string(rawValue(agent));
        return result.empty() ? "-" : result;
    }

    // The engine may have no current day, or a day without a history record yet; the output then
    // stops at "day -" or at the key without the bracketed details. The number of day records
    // follows only when there is a current day.
    std::string day() const {
        const auto& today = engine_.state.today.day;
        if (!today) return "day -";
        std::string result = "day " + today->key();
        if (const auto* record = engine_.state.history.day(*today))
            result += " (" + std::to_string(record->prompts) + " prompts, " + std::to_string(record->inHoursPrompts) +
                      " in hours, target " + std::to_string(record->target) + (record->workDay ? "" : ", day off") +
                      counters(*record) + ")";
        return result + ", " + std::to_string(engine_.state.history.days.size()) + " day records";
    }

    // The day's booking counters that are not zero.
    static std::string counters(const DayRecord& r) {
        std::string result;
        // Each entry is written with a leading comma because day() appends the result after the
        // target, inside the same brackets.
        const std::pair<const char*, int> all[] = {
            {"presentations", r.presentations}, {"decided", r.decided},         {"onTheSpot", r.onTheSpot},
            {"deferredFirst", r.deferredFirst}, {"completed", r.completed},     {"dropped", r.dropped},
            {"rowsOffered", r.rowsOffered},     {"rowsAnswered", r.rowsAnswered}};
        for (const auto& [name, value] : all)
            if (value != 0) result += ", " + std::string(name) + " " + std::to_string(value);
        if (r.offered) result += ", offered";
        return result;
    }

    static std::string describe(const std::optional<Acknowledgement>& acknowledgement, std::size_t changes) {
        std::string result = acknowledgement ? std::string(rawValue(acknowledgement->kind)) : "no acknowledgement";
        if (changes > 0) result += ", " + std::to_string(changes) + " settings changes";
        return result;
    }

    // The slot a call names, or the one on screen or lifting.
    int slotOf(const json& call) const {
        // A slot named in the call comes first, then the one on screen, then the one lifting.
        // While a card is on screen, a call meant for the lifting slot therefore has to name it.
        // With neither present, 0 is passed on.
        if (call.contains("slot")) return call.at("slot").get<int>();
        if (engine_.presentation) return engine_.presentation->slot.id;
        return engine_.lifting.value_or(0);
    }

    std::string showing() const {
        std::string result = "showing ";
        if (const auto& p = engine_.presentation) {
            result += "#" + std::to_string(p->slot.id) + " " + p->card.version.rawValue + " on " + p->day.key();
            if (!p->swaps.empty()) result += " after " + std::to_string(p->swaps.size()) + " swaps";
        } else {
            result += "-";
        }
        // The lifting slot is reported on its own, since one slot can be lifting while another is
        // on screen or while nothing is.
        if (engine_.lifting) result += ", lifting #" + std::to_string(*engine_.lifting);
        return result;
    }

    std::string status(Date at) const {
        const auto s = engine_.status(at, settings_);
        return "status " + std::to_string(s.done) + " done, " + std::to_string(s.used) + " used, target " +
               optionalText(s.target) + ", shown " + optionalText(s.shownTarget);
    }

    std::string pace() const {
        const auto& p = engine_.state.pace;
        return "n " + std::to_string(p.n) + " since change " + std::to_string(p.offeredSinceChange) + " updated " +
               (p.updatedOn ? p.updatedOn->key() : "-");
    }

    std::string today() const {
        const auto& t = engine_.state.today;
        std::string result;
        // Writes the separator only between parts, so an empty result after all the checks below
        // means there was nothing to report and becomes "today -".
        auto add = [&](const std::string& part) { result += (result.empty() ? "" : "; ") + part; };
        for (const auto& slot : t.slots) {
            std::string text = "#" + std::to_string(slot.id) + " " + std::string(rawValue(slot.kind)) + " " +
                               std::string(rawValue(slot.status));
            text += " " + slot.card.version.rawValue;
            if (slot.defers > 0) text += " defers " + std::to_string(slot.defers);
            if (slot.since) text += " since " + slot.since->key();
            add(text);
        }
        if (t.lastPresentationStart) add("last start " + clock(*t.lastPresentationStart));
        // Only the number of deferrals is printed, not their times.
        if (!t.deferTimes.empty()) add(std::to_string(t.deferTimes.size()) + " deferrals");
        if (t.backoffUntil) add("backoff until " + clock(*t.backoffUntil));
        return result.empty() ? "today -" : "today " + result;
    }

    // Members are initialised in the order they are declared here, and settings_ is built from
    // calendar_, so calendar_ must stay ahead of it.
    Calendar calendar_;
    // A calendar without clock changes, used to turn local fields into plain seconds when an
    // offset is applied or worked out.
    Calendar utc_{"UTC", "en_GB"};
    std::vector<std::uint8_t> salt_;
    EngineSettings settings_;
    Engine engine_;
    bool showBar_;
};

} // namespace

// The header produces no output line, so the result has one entry per call, and an empty scenario
// returns an empty list.
std::vector<std::string> runEngineScenario(const std::string& scenario) {
    std::istringstream in(scenario);
    // Stays empty until the header has been parsed, because a Scenario cannot be built without
    // one; being empty also marks the next line as the header.
    std::optional<Scenario> run;
    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);) {
        // Blank lines are skipped before parsing, so they may separate groups of calls or stand
        // ahead of the header.
        if (text.empty()) continue;
        const auto line = json::parse(text);
        if (!run) run.emplace(line);
        else lines.push_back(run->run(line));
    }
    return lines;
}

} // namespace brevora::testing
