/*
 * Reads and writes translation files and applies one to a catalogue. Parsing gives maps keyed by
 * identifier; Catalogue::localized then walks copies of the versions, families and rules, looks up
 * the entry for each text and lets decide choose between it and the English. Every non-empty
 * English text ends up either counted as translated or listed under one reason in the report. The
 * chosen texts go through the Catalogue constructor, and if that throws an Error the English
 * catalogue is returned.
 */
#include "BrevoraCore/Catalogue/CatalogueTranslation.hpp"

#include <algorithm>

#include "BrevoraCore/Catalogue/Catalogue.hpp"
#include "BrevoraCore/Localization/Message.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Support/Unicode.hpp"

namespace brevora {

using namespace strict;
using Report = CatalogueTranslation::Report;
using Entry = CatalogueTranslation::Entry;

// Rules that share both trigger and tag share one key, and so one entry. If their English cues
// differ, the entry's source can match only one of them and the other is reported stale.
std::string CatalogueTranslation::key(const TagRule& rule) { return rule.trigger.rawValue() + " " + rule.tag.rawValue; }

CatalogueTranslation CatalogueTranslation::parse(std::string_view data) {
    // The last argument turns exceptions off, so malformed input comes back as a discarded value
    // and can be reported as a DecodingError like other problems of form.
    const auto json = nlohmann::json::parse(data, nullptr, false);
    if (json.is_discarded()) throw DecodingError("The translation is not valid JSON");
    return json.get<CatalogueTranslation>();
}

namespace {

template <class J>
void putEntry(J& json, const char* key, const std::optional<Entry>& entry) {
    // An absent entry leaves its key out instead of writing null.
    if (entry) json[key] = J{{"source", entry->source}, {"message", entry->message}};
}

template <class J>
void write(J& json, const CatalogueTranslation::VersionText& text) {
    json = J::object();
    putEntry(json, "shortName", text.shortName);
    putEntry(json, "cue", text.cue);
}

template <class J>
void write(J& json, const CatalogueTranslation::MoveText& text) {
    json = J::object();
    putEntry(json, "progressLabel", text.progressLabel);
    putEntry(json, "techniqueCue", text.techniqueCue);
}

template <class J>
void write(J& json, const CatalogueTranslation::CueText& text) {
    json = J::object();
    putEntry(json, "cue", text.cue);
}

template <class J, class Map>
J object(const Map& map) {
    // J can't be deduced from the map, so callers name it. An empty map still gives an empty
    // object.
    J result = J::object();
    for (const auto& [key, value] : map) result[key] = value;
    return result;
}

template <class J>
void write(J& json, const CatalogueTranslation& translation) {
    json = J::object();
    json["locale"] = translation.locale;
    json["variants"] = object<J>(translation.variants);
    json["families"] = object<J>(translation.families);
    json["tagRules"] = object<J>(translation.tagRules);
    json["tagCues"] = object<J>(translation.tagCues);
    putEntry(json, "switchCue", translation.switchCue);
    putEntry(json, "stopMessage", translation.stopMessage);
}

// An object of records by name; missing or null reads as empty.
template <class T>
std::map<std::string, T> records(const nlohmann::json& json, std::string_view key) {
    return at(key, [&] {
        std::map<std::string, T> result;
        const auto it = json.find(key);
        if (it == json.end() || it->is_null()) return result;
        requireObject(*it, "a dictionary");
        for (auto member = it->begin(); member != it->end(); ++member) {
            const auto& text = *member;
            result.emplace(member.key(), at("[\"" + member.key() + "\"]", [&] { return strict::value<T>(text); }));
        }
        return result;
    });
}

} // namespace

BREVORA_RECORD_WRITERS(CatalogueTranslation::VersionText)
BREVORA_RECORD_WRITERS(CatalogueTranslation::MoveText)
BREVORA_RECORD_WRITERS(CatalogueTranslation::CueText)
BREVORA_RECORD_WRITERS(CatalogueTranslation)

void from_json(const nlohmann::json& json, CatalogueTranslation::VersionText& text) {
    requireObject(json, "VersionText");
    text.shortName = optional<Entry>(json, "shortName");
    text.cue = optional<Entry>(json, "cue");
}

void from_json(const nlohmann::json& json, CatalogueTranslation::MoveText& text) {
    requireObject(json, "MoveText");
    text.progressLabel = optional<Entry>(json, "progressLabel");
    text.techniqueCue = optional<Entry>(json, "techniqueCue");
}

void from_json(const nlohmann::json& json, CatalogueTranslation::CueText& text) {
    requireObject(json, "CueText");
    text.cue = optional<Entry>(json, "cue");
}

void from_json(const nlohmann::json& json, CatalogueTranslation& translation) {
    requireObject(json, "CatalogueTranslation");
    CatalogueTranslation result;
    // The locale must be present, while an absent map reads as empty and leaves its English texts
    // to be reported as missing.
    result.locale = required<std::string>(json, "locale");
    result.variants = records<CatalogueTranslation::VersionText>(json, "variants");
    result.families = records<CatalogueTranslation::MoveText>(json, "families");
    result.tagRules = records<CatalogueTranslation::CueText>(json, "tagRules");
    result.tagCues = records<CatalogueTranslation::CueText>(json, "tagCues");
    result.switchCue = optional<Entry>(json, "switchCue");
    result.stopMessage = optional<Entry>(json, "stopMessage");
    translation = std::move(result);
}

namespace {

bool includes(const std::set<std::string>& outer, const std::set<std::string>& inner) {
    // std::includes needs both ranges sorted, which std::set guarantees. An empty inner set is
    // included in any outer one.
    return std::includes(outer.begin(), outer.end(), inner.begin(), inner.end());
}

bool meets(const std::set<std::string>& a, const std::set<std::string>& b) {
    return std::any_of(a.begin(), a.end(), [&](const std::string& name) { return b.contains(name); });
}

// Whether the translated message may stand in for the English one.
bool isValid(const std::string& english, const std::string& translated) {
    if (translated.empty()) return false;
    try {
        const Message source(english);
        const Message translation(translated);
        // Both texts must use the same arguments, and each name the English selects on must also
        // be selected on in the translation and never appear there plainly. If the English selects
        // on "count", a translation that drops that select fails, as does one that keeps it but
        // also uses "count" plainly. Extra selects are allowed.
        return source.arguments() == translation.arguments() && includes(translation.selects(), source.selects()) &&
               !meets(translation.plain(), source.selects());
    } catch (const MessageFormatError&) {
        // Either text can raise this, so an English message that doesn't parse also rules out its
        // translation.
        return false;
    }
}

// The text to keep for one translatable field, recording the decision in the report.
std::optional<std::string> decide(const std::optional<std::string>& english, const std::optional<Entry>& entry,
                                  const std::string& key, Report& report) {
    // An absent or empty English text has nothing to translate. It returns before the report is
    // touched, so an entry supplied for it is ignored and counted nowhere.
    if (!english || english->empty()) return english;
    if (!entry) {
        report.missing.push_back(key);
        return english;
    }
    // The entry holds only while the English it was made from is unchanged. The second comparison
    // lets texts match that differ only in Unicode composition, such as é as one code point or as
    // e with a combining accent.
    if (entry->source != *english && unicode::composed(entry->source) != unicode::composed(*english)) {
        report.stale.push_back(key);
        return english;
    }
    // Checked after staleness, so an outdated entry is listed as stale even if its message is
    // invalid too; no key lands in two lists.
    if (!isValid(*english, entry->message)) {
        report.invalid.push_back(key);
        return english;
    }
    ++report.translated;
    return entry->message;
}

std::string decideRequired(const std::string& english, const std::optional<Entry>& entry, const std::string& key,
                           Report& report) {
    // decide returns the English text or a message, so with an English string going in, the
    // optional always holds a value.
    return *decide(english, entry, key, report);
}

template <class Map>
const typename Map::mapped_type* find(const Map& map, const std::string& key) {
    const auto it = map.find(key);
    // The pointer refers into the map and lasts only as long as the entry there.
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

std::pair<Catalogue, Report> Catalogue::localized(const CatalogueTranslation& translation) const {
    Report report;
    // The work is done on copies, so this catalogue stays whole as the fallback below.
    auto versions = versions_;
    for (auto& version : versions) {
        const auto& id = version.id.rawValue;
        const auto* text = find(translation.variants, id);
        // When the file has no record for this identifier, each field is passed on as empty. A
        // variant "a" with a cue then adds "variants.a.cue" to the missing list.
        version.shortName = decide(version.shortName, text ? text->shortName : std::nullopt,
                                   "variants." + id + ".shortName", report);
        version.cue = decideRequired(version.cue, text ? text->cue : std::nullopt, "variants." + id + ".cue", report);
    }
    auto moves = moves_;
    for (auto& move : moves) {
        const auto& id = move.id.rawValue;
        const auto* text = find(translation.families, id);
        move.progressLabel = decide(move.progressLabel, text ? text->progressLabel : std::nullopt,
                                    "families." + id + ".progressLabel", report);
        move.techniqueCue = decide(move.techniqueCue, text ? text->techniqueCue : std::nullopt,
                                   "families." + id + ".techniqueCue", report);
    }
    auto rules = rules_;
    for (auto& rule : rules.tagRules) {
        // Built from trigger and tag, neither of which is translated, so the key is the same
        // before and after the cue is replaced.
        const auto key = CatalogueTranslation::key(rule);
        const auto* text = find(translation.tagRules, key);
        rule.cue = decide(rule.cue, text ? text->cue : std::nullopt, "tagRules." + key + ".cue", report);
    }
    for (auto& tagCue : rules.global.tagCues) {
        const auto& tag = tagCue.tag.rawValue;
        const auto* text = find(translation.tagCues, tag);
        tagCue.cue = decideRequired(tagCue.cue, text ? text->cue : std::nullopt, "tagCues." + tag + ".cue", report);
    }
    rules.global.switchCue = decide(rules.global.switchCue, translation.switchCue, "switchCue", report);
    rules.global.stopMessage =
        decideRequired(rules.global.stopMessage, translation.stopMessage, "stopMessage", report);

    try {
        // The edited copies are moved from here and must not be used afterwards; the catch returns
        // *this instead.
        Catalogue result(schemaVersion_, catalogVersion_, std::move(moves), std::move(versions), std::move(rules),
                         cards_, retired_);
        // The language rules follow the locale written inside the file, not the language code in
        // its name.
        result.language_ = LanguageRules(translation.locale);
        return {std::move(result), report};
    } catch (const Error& error) {
        // Only texts differ from a catalogue that was built already; should that ever fail, English stays.
        Log::error("Library translation not applied (" + translation.locale + "): " + error.what());
        // Keeps the report from being clean even when every text was decided as translated.
        report.unreadable += 1;
        return {*this, report};
    }
}

} // namespace brevora
