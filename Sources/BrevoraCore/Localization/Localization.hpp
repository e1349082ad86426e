#pragma once

#include "BrevoraCore/Localization/LanguageRules.hpp"
#include "BrevoraCore/Localization/Message.hpp"
#include "BrevoraCore/Localization/MessageArgument.hpp"
#include "BrevoraCore/Localization/MessageSegment.hpp"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brevora {

// One language's texts, parsed, with its language rules. Immutable after construction and shared by
// reference; every text is rendered through the current one (the scope-bound one, else the installed one).
class Localization {
public:
    // Key → text in message syntax.
    using Table = std::unordered_map<std::string, std::string>;
    using Messages = std::unordered_map<std::string, Message>;

    // A translated text and the English text it was made from.
    struct Entry {
        std::string source;
        std::string message;
        bool operator==(const Entry&) const = default;
    };

    // How well a language's translation files cover the English table. Lists are sorted by code point.
    struct Report {
        int translated = 0;
        std::vector<std::string> missing;
        std::vector<std::string> stale;
        std::vector<std::string> invalid;
        int unreadable = 0;

        bool isClean() const {
            return missing.empty() && stale.empty() && invalid.empty() && unreadable == 0;
        }
        bool operator==(const Report&) const = default;
    };

    Localization(std::string locale, Messages messages);

    const std::string& locale() const { return locale_; }
    const LanguageRules& rules() const { return rules_; }

    // The key's text rendered with the arguments; a key this localization lacks renders as the key itself.
    std::string string(const std::string& key, const MessageArguments& arguments = {}) const;
    // The rendered text split at the named slots; arguments of a slot's name are replaced by the slot.
    std::vector<MessageSegment> segments(const std::string& key, const MessageArguments& arguments,
                                         const std::vector<std::string>& slots) const;
    // The words joined as a list in this language.
    std::string list(const std::vector<std::string>& items) const;

    // The English texts, parsed on first use; texts that fail to parse are left out.
    static std::shared_ptr<const Localization> english();
    static std::shared_ptr<const Localization> current();
    static void install(std::shared_ptr<const Localization> localization);

    // Runs the body with `localization` current on this thread; the outer one is current again afterwards,
    // also when the body throws.
    template <class Body>
    static decltype(auto) withCurrent(std::shared_ptr<const Localization> localization, Body&& body) {
        Scope scope(std::move(localization));
        return std::forward<Body>(body)();
    }

    // The shipped languages: "en", "es", "de", "fr", "pt-BR", "it", "ca".
    static const std::vector<std::string>& languages();
    // The first preferred code available exactly (ignoring case) or by its base language, in preference
    // order; else the first available code, or "en" when none is available. Returns the spelling of
    // `available`.
    static std::string negotiate(const std::vector<std::string>& preferred,
                                 const std::vector<std::string>& available);
    // The lower-cased base language of a code: "pt_BR" → "pt", "zh-Hant-HK" → "zh".
    static std::string language(std::string_view code);

    // Builds a language from the contents of its translation files, checked against the English table.
    static std::pair<std::shared_ptr<const Localization>, Report> load(const std::string& locale,
                                                                       const std::vector<std::string>& files);
    static std::pair<std::shared_ptr<const Localization>, Report>
    load(const std::string& locale, const std::vector<std::string>& files, const Table& source);

private:
    class Scope {
    public:
        explicit Scope(std::shared_ptr<const Localization> localization);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<const Localization> outer_;
    };

    std::string locale_;
    LanguageRules rules_;
    Messages messages_;
};

void to_json(nlohmann::json& json, const Localization::Entry& entry);
// Throws DecodingError unless the value is an object with "source" and "message" strings.
void from_json(const nlohmann::json& json, Localization::Entry& entry);

} // namespace brevora
