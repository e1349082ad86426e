/*
 * Turns the JSON files of one locale into a Localization and a report on them. Files are decoded
 * separately and merged by key, then the source table drives the result: each English text that
 * parses gets a message, which is the translation only if one exists, was made from the same
 * English and is accepted by the English message. Otherwise the English stays and the report says
 * why. Keys left over in the merge are judged last.
 */
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Localization/StringTables.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/Unicode.hpp"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace brevora {
namespace {

const std::string otherEdition = "@windows";

// One file's entries, or nothing when any part of it has the wrong form.
std::optional<std::map<std::string, Localization::Entry>> decodeFile(const std::string& bytes) {
    // With exceptions turned off, a syntax error comes back as a discarded value.
    const auto json = nlohmann::json::parse(bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    std::map<std::string, Localization::Entry> entries;
    // The conversion of each value goes through from_json below, whose DecodingError rejects the
    // whole file, including entries already decoded.
    try {
        for (const auto& [key, value] : json.items())
            entries.emplace(key, value.get<Localization::Entry>());
    } catch (const DecodingError&) {
        return std::nullopt;
    }
    return entries;
}

bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Keys the English table lacks that are not reported: the other edition's wording of an English key, and
// texts only the other edition shows.
bool isPassedOver(const std::string& key, const Localization::Table& source) {
    if (source.contains(key) || Strings::otherPlatformKeys().contains(key)) return true;
    // With "greeting" in the source, "greeting@windows" is passed over here; the last line covers
    // the reverse, a plain "greeting" when the source has only "greeting@windows". The ending is
    // checked first because the subtraction would wrap round for a shorter key.
    if (endsWith(key, otherEdition)) return source.contains(key.substr(0, key.size() - otherEdition.size()));
    return source.contains(key + otherEdition);
}

// Equal as Unicode text: canonically equivalent spellings count as the same.
bool sameText(const std::string& a, const std::string& b) {
    // Identical bytes skip the costlier composition. An "é" written as one scalar equals an "e"
    // followed by a combining accent.
    return a == b || unicode::composed(a) == unicode::composed(b);
}

} // namespace

void to_json(nlohmann::json& json, const Localization::Entry& entry) {
    json = nlohmann::json{{"source", entry.source}, {"message", entry.message}};
}

void from_json(const nlohmann::json& json, Localization::Entry& entry) {
    if (!json.is_object()) throw DecodingError("A translation entry must be an object");
    const auto source = json.find("source"), message = json.find("message");
    // The types are checked before the strings are taken, so a wrong form raises the DecodingError
    // that decodeFile catches and not the JSON library's own exception.
    if (source == json.end() || message == json.end() || !source->is_string() || !message->is_string())
        throw DecodingError("A translation entry needs the strings \"source\" and \"message\"");
    entry.source = source->get<std::string>();
    entry.message = message->get<std::string>();
}

std::pair<std::shared_ptr<const Localization>, Localization::Report>
Localization::load(const std::string& locale, const std::vector<std::string>& files) {
    return load(locale, files, Strings::English::all());
}

std::pair<std::shared_ptr<const Localization>, Localization::Report>
Localization::load(const std::string& locale, const std::vector<std::string>& files, const Table& source) {
    Report report;
    std::map<std::string, Entry> merged;
    std::set<std::string> duplicated;
    for (const auto& file : files) {
        auto entries = decodeFile(file);
        if (!entries) {
            ++report.unreadable;
            continue;
        }
        // A repeated key keeps its first entry for now and is only noted. Erasing it at once would
        // let a third file put the key back.
        for (auto& [key, entry] : *entries)
            if (!merged.try_emplace(key, std::move(entry)).second) duplicated.insert(key);
    }
    // A key given by two files counts as given by none, whatever the order of the files.
    for (const auto& key : duplicated)
        merged.erase(key);

    Messages messages;
    for (const auto& [key, text] : source) {
        std::optional<Message> english;
        try {
            english.emplace(text);
        } catch (const MessageFormatError&) {
            continue;
        }
        const auto found = merged.find(key);
        if (found == merged.end()) {
            report.missing.push_back(key);
        } else if (!sameText(found->second.source, text)) {
            // The English was reworded after this translation was made, so the English text is
            // used until the translation catches up.
            report.stale.push_back(key);
        } else {
            try {
                // Parsing may throw, and `english` is replaced only after acceptance, so every
                // failure leaves the English message in place.
                Message translation(found->second.message);
                if (english->accepts(translation)) {
                    english = std::move(translation);
                    ++report.translated;
                } else {
                    report.invalid.push_back(key);
                }
            } catch (const MessageFormatError&) {
                report.invalid.push_back(key);
            }
        }
        messages.emplace(key, std::move(*english));
    }
    for (const auto& [key, entry] : merged)
        if (!isPassedOver(key, source)) report.invalid.push_back(key);
    // Duplicated keys are gone from `merged`, so the loop above cannot have listed them. Their
    // erasure also makes them count as missing in the main loop.
    for (const auto& key : duplicated)
        if (source.contains(key)) report.invalid.push_back(key);

    std::sort(report.missing.begin(), report.missing.end());
    std::sort(report.stale.begin(), report.stale.end());
    std::sort(report.invalid.begin(), report.invalid.end());
    return {std::make_shared<const Localization>(locale, std::move(messages)), std::move(report)};
}

} // namespace brevora
