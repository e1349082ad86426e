/*
 * Checks the typed string accessors against the English tables they read and against translations
 * bound to the caller. A generated include becomes one list of type-erased accessors, and the
 * broadest tests walk it: an accessor's path yields its key, the parsed message supplies argument
 * values to try, and the result is compared with rendering the same key by name. Other tests look
 * at the wording and characters of the English texts, at fixed calls with their exact results, and
 * at how a bound language nests and ends.
 */
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "BrevoraCore/Glossary/FocusArea.hpp"
#include "BrevoraCore/Glossary/Joint.hpp"
#include "BrevoraCore/Localization/Generated/Strings.hpp"
#include "BrevoraCore/Localization/Localization.hpp"
#include "BrevoraCore/Localization/Message.hpp"

namespace brevora {
namespace {

using Segments = std::vector<MessageSegment>;
// A value for one accessor parameter.
using Value = std::variant<std::int64_t, std::string, Joint, FocusArea>;

// The key an accessor reads, from its spelled path: the components below Strings, each with its first letter
// lower-cased; a trailing underscore only marks a C++ keyword.
std::string keyOf(std::string path) {
    // The prefix is cut by its length alone, so the path has to begin with "Strings::". For
    // example, "Strings::App::MainMenu::EditMenu::delete_" ends up as
    // "app.mainMenu.editMenu.delete".
    path = path.substr(std::string("Strings::").size());
    if (path.ends_with('_')) path.pop_back();
    std::string key;
    bool first = true;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // At the last character compare sees just the one that is left, so the end of the path
        // needs no special case.
        if (path.compare(i, 2, "::") == 0) {
            key += '.';
            first = true;
            // Together with the loop's own step this passes both colons. Without it the second
            // colon would be added to the key and use up the lower-casing meant for the next
            // letter.
            ++i;
            continue;
        }
        // The cast to unsigned char keeps tolower defined for a char with a negative value.
        key += first ? static_cast<char>(std::tolower(static_cast<unsigned char>(path[i]))) : path[i];
        first = false;
    }
    return key;
}

// Picks the value a parameter of type P has while a test isn't varying it. In a plain placeholder
// the number 1234 is grouped, so an accessor that passed a count on as text would differ from the
// expected result.
template <class P>
Value defaultValue() {
    // A type that is neither a count nor a text is treated as a vocabulary, so allCases has to
    // exist for it and hold at least one case.
    if constexpr (std::is_same_v<P, std::int64_t>) return std::int64_t{1234};
    else if constexpr (std::is_same_v<P, std::string_view>) return std::string("x");
    else return allCases<P>()[0];
}

template <class P>
P as(const Value& value) {
    // The string_view points into the string held by the value, so the list of values has to
    // outlive the call that receives it. If the value holds another alternative, std::get throws
    // std::bad_variant_access.
    if constexpr (std::is_same_v<P, std::string_view>) return std::get<std::string>(value);
    else return std::get<P>(value);
}

// Builds the argument an accessor is expected to pass: a count as a number, a vocabulary case as
// its raw name, the word that select branches are compared with. The last line relies on FocusArea
// being the only alternative left, so a new type in Value needs a branch of its own here, or
// std::get throws.
MessageArgument argumentOf(const Value& value) {
    if (auto n = std::get_if<std::int64_t>(&value)) return MessageArgument::number(*n);
    if (auto s = std::get_if<std::string>(&value)) return MessageArgument::string(*s);
    if (auto j = std::get_if<Joint>(&value)) return MessageArgument::string(std::string(rawValue(*j)));
    return MessageArgument::string(std::string(rawValue(std::get<FocusArea>(value))));
}

// One accessor, callable with a list of parameter values.
struct Accessor {
    // The C++ path as the generated list spells it; failures are reported under this name.
    std::string path;
    std::string key;
    // In parameter order: names[i], defaults[i] and the i-th value of a call belong together.
    std::vector<std::string> names;
    // Placeholders that stay apart in the result for the caller to fill in. An accessor without
    // slots gives a string, one with slots gives segments.
    std::vector<std::string> slots;
    std::vector<Value> defaults;
    // Takes one value per parameter, in order and each with the alternative that its parameter
    // expects, since the conversion throws on any other.
    std::function<std::variant<std::string, Segments>(const std::vector<Value>&)> call;

    MessageArguments arguments(const std::vector<Value>& values) const {
        MessageArguments map;
        // The loop runs over the names and reads values without a bounds check, so values must be
        // at least as long as names.
        for (std::size_t i = 0; i < names.size(); ++i) map.emplace(names[i], argumentOf(values[i]));
        return map;
    }
    // What the accessor must give: its key rendered in `localization` with the same arguments.
    std::variant<std::string, Segments> expected(const Localization& localization,
                                                 const std::vector<Value>& values) const {
        // Picks the same variant alternative as the accessor's own return type. A string and a
        // list of segments never compare equal, even with the same text.
        if (slots.empty()) return localization.string(key, arguments(values));
        return localization.segments(key, arguments(values), slots);
    }
};

// Splits at commas without trimming spaces. An empty text gives an empty list, which is how an
// accessor without parameters or slots is described, and a comma at the very end adds no empty
// name.
std::vector<std::string> split(std::string_view names) {
    std::vector<std::string> list;
    while (!names.empty()) {
        const auto comma = names.find(',');
        // When no comma is left, npos as the length takes the rest of the text.
        list.emplace_back(names.substr(0, comma));
        names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
    }
    return list;
}

// Builds the record for one function. The parameter types are deduced from the function pointer
// and decide both the defaults and the conversions in the call, so `names` has to list one name
// per parameter in the same order.
template <class R, class... P>
Accessor accessor(std::string path, R (*function)(P...), std::string_view names, std::string_view slots) {
    // The path is copied rather than moved, because the next initialiser still reads it.
    Accessor a{path, keyOf(path), split(names), split(slots), {defaultValue<P>()...}, nullptr};
    // Captures the function pointer by value, so the record can outlive this call. The declared
    // return type turns either kind of result into the one variant.
    a.call = [function](const std::vector<Value>& values) -> std::variant<std::string, Segments> {
        // The index sequence pairs the I-th parameter type with the I-th value: a function taking
        // a count and a text is called with values[0] read as an integer and values[1] as a
        // string_view.
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return function(as<P>(values[I])...);
        }(std::index_sequence_for<P...>{});
    };
    return a;
}

// The list is built on the first call and shared by reference afterwards. The macro exists just
// around the include, where each generated entry becomes one element: #path gives keyOf the
// spelling to work from, and whatever an entry gives after its slots is pasted directly behind the
// path.
const std::vector<Accessor>& allAccessors() {
    static const std::vector<Accessor> list{
#define BREVORA_STRING_ACCESSOR(path, names, slots, ...) accessor(#path, &path __VA_ARGS__, names, slots),
#include "BrevoraCore/Localization/Generated/StringAccessors.inc"
#undef BREVORA_STRING_ACCESSOR
    };
    return list;
}

// The mapping is checked both ways: an accessor may not read a key that the table lacks, and a key
// may not be left without an accessor or be read by two.
TEST(Strings, EveryAccessorReadsOneKeyOfTheEnglishTableAndEveryKeyHasOneAccessor) {
    const auto& english = Strings::English::all();
    std::map<std::string, int> accessorsPerKey;
    for (const auto& a : allAccessors()) {
        EXPECT_TRUE(english.contains(a.key)) << a.path << " reads " << a.key;
        ++accessorsPerKey[a.key];
        // keyOf drops a trailing underscore, so this holds the exception to a single key. Another
        // accessor named after a keyword fails here until the expectation is widened.
        if (a.path.ends_with('_')) {
            EXPECT_EQ(a.key, "app.mainMenu.editMenu.delete") << "the one key ending in a keyword";
        }
    }
    // operator[] inserts a zero for a key that no accessor counted, so a missing accessor shows up
    // as 0 and a doubled one as 2.
    for (const auto& [key, text] : english) EXPECT_EQ(accessorsPerKey[key], 1) << key;
}

// Adding or removing an English text means changing the count of its group here; the counts now
// add up to 406.
TEST(Strings, EveryGroupHoldsItsOwnKeys) {
    const std::vector<std::tuple<std::string, const Localization::Table&, std::size_t>> groups{
        {"agents", Strings::English::agents(), 24},   {"app", Strings::English::app(), 30},
        {"install", Strings::English::install(), 6},  {"common", Strings::English::common(), 20},
        {"glossary", Strings::English::glossary(), 29}, {"menu", Strings::English::menu(), 30},
        {"overlay", Strings::English::overlay(), 50}, {"onboarding", Strings::English::onboarding(), 131},
        {"window", Strings::English::window(), 86},
    };
    std::size_t total = 0;
    for (const auto& [name, table, count] : groups) {
        EXPECT_EQ(table.size(), count) << name;
        // The dot belongs to the prefix, so a key starting with "application." would not pass as
        // one of the group "app".
        for (const auto& [key, text] : table) EXPECT_TRUE(key.starts_with(name + ".")) << key;
        total += table.size();
    }
    // Ties the groups to the combined table: a smaller size there points to a group left out of
    // it, a larger one to a group that isn't listed above.
    EXPECT_EQ(Strings::English::all().size(), total);
}

// Values that reach every branch of the message: each exact and category selector of a plural, each selector
// of a select plus one that matches none, each case of a vocabulary.
std::map<std::string, std::vector<Value>> branchValues(const Message& message) {
    // Values are gathered under the argument's name, so two plurals on the same argument add to
    // one list, duplicates included.
    std::map<std::string, std::vector<Value>> values;
    const LanguageRules english;
    // Held in a std::function so that the lambda can call itself for the parts inside a branch.
    std::function<void(const std::vector<Message::Part>&)> walk = [&](const std::vector<Message::Part>& parts) {
        for (const auto& part : parts) {
            if (const auto* plural = std::get_if<Message::Plural>(&part)) {
                for (const auto& branch : plural->branches) {
                    // An exact selector carries its own number: "=0" adds the value 0.
                    if (branch.selector.starts_with('=')) {
                        values[plural->name].push_back(std::int64_t{std::stoll(branch.selector.substr(1))});
                        continue;
                    }
                    // Finds the smallest number from 0 to 999 that English puts into this
                    // category: a cardinal `one` gives 1, an ordinal `two` gives 2. The plural's
                    // kind has to be respected, because 2 is `other` as a cardinal. A selector
                    // that English doesn't use in this range adds no value.
                    for (std::int64_t n = 0; n < 1000; ++n) {
                        const auto category = plural->ordinal ? english.ordinal(n) : english.cardinal(n);
                        if (rawValue(category) == branch.selector) {
                            values[plural->name].push_back(n);
                            break;
                        }
                    }
                }
                // A branch can hold further plurals and selects, whose arguments need values too.
                for (const auto& branch : plural->branches) walk(branch.parts);
            } else if (const auto* select = std::get_if<Message::Select>(&part)) {
                for (const auto& branch : select->branches) values[select->name].push_back(branch.selector);
                values[select->name].push_back(std::string("unmatched"));
                for (const auto& branch : select->branches) walk(branch.parts);
            }
        }
    };
    walk(message.parts());
    return values;
}

// Every key's text prefixed with its key, so that a text shared by two keys still tells them apart.
std::shared_ptr<const Localization> keyedTranslation() {
    nlohmann::json file = nlohmann::json::object();
    // The source repeats the English text exactly, since an entry with another source counts as
    // stale and isn't used.
    for (const auto& [key, text] : Strings::English::all())
        file[key] = {{"source", text}, {"message", "<" + key + "> " + text}};
    auto [localization, report] = Localization::load("en-x-keyed", {file.dump()});
    // The prefix is plain text and adds no argument, so each entry has to be accepted. A rejected
    // one would fall back to English and lose its prefix.
    EXPECT_TRUE(report.isClean());
    EXPECT_EQ(report.translated, static_cast<int>(Strings::English::all().size()));
    return localization;
}

// Gives the text at the very start of a result, which is where the prefix added by
// keyedTranslation has to stand. A result without segments gives an empty text.
std::string firstText(const std::variant<std::string, Segments>& rendered) {
    if (const auto* text = std::get_if<std::string>(&rendered)) return *text;
    const auto& segments = std::get<Segments>(rendered);
    return segments.empty() ? "" : segments.front().value;
}

// Joins the values of the segments in order, whatever their kind, so that one check on the whole
// text serves both forms of result.
std::string allText(const std::variant<std::string, Segments>& rendered) {
    if (const auto* text = std::get_if<std::string>(&rendered)) return *text;
    std::string joined;
    for (const auto& segment : std::get<Segments>(rendered)) joined += segment.value;
    return joined;
}

// Each accessor goes through three stages: its declared parameters are compared with the parsed
// message, a list of argument sets is built from the message's branches, and each set is rendered
// twice, in English and under the keyed translation.
TEST(Strings, EveryAccessorRendersItsOwnTextThroughEveryBranch) {
    const auto english = Localization::english();
    const auto keyed = keyedTranslation();
    int rendered = 0;
    for (const auto& a : allAccessors()) {
        SCOPED_TRACE(a.path);
        const auto& text = Strings::English::all().at(a.key);
        std::optional<Message> message;
        // An ASSERT leaves the test at once, as everything below reads the parsed message. Filling
        // an optional lets the message live on after the macro's own block.
        ASSERT_NO_THROW(message.emplace(text)) << text;

        // Parameters and slots together must be exactly the message's arguments: one too few would
        // leave a placeholder unfilled, one too many would have no effect on the text.
        std::set<std::string> declared(a.names.begin(), a.names.end());
        declared.insert(a.slots.begin(), a.slots.end());
        EXPECT_EQ(declared, message->arguments());
        // A slot has no value while the message is rendered, so the message can't choose a branch
        // by it.
        for (const auto& name : a.slots) EXPECT_FALSE(message->selects().contains(name)) << name;

        // The parameter values to render with: the defaults, then each branch value of one parameter at a time.
        std::vector<std::vector<Value>> cases{a.defaults};
        const auto branches = branchValues(*message);
        for (std::size_t i = 0; i < a.names.size(); ++i) {
            const auto found = branches.find(a.names[i]);
            // A parameter that is merely inserted has no branch values; the defaults already cover
            // it.
            if (found == branches.end()) continue;
            // The alternative held by the default shows which type the accessor takes for this
            // parameter.
            const Value& sample = a.defaults[i];
            if (message->selects().contains(a.names[i])) {
                EXPECT_FALSE(std::holds_alternative<std::int64_t>(sample)) << a.names[i] << " selects on a word";
            } else {
                EXPECT_TRUE(std::holds_alternative<std::int64_t>(sample)) << a.names[i] << " is a count";
            }
            std::vector<Value> values = found->second;
            if (std::holds_alternative<Joint>(sample) || std::holds_alternative<FocusArea>(sample)) {
                // A vocabulary passes its case names only, and each case has a branch of its own.
                std::set<std::string> selectors;
                // std::get throws if a plural has put a number into the list, so a vocabulary may
                // only be selected on.
                for (const auto& v : values) selectors.insert(std::get<std::string>(v));
                // The collected words, "unmatched" among them, can't be converted to an enum
                // parameter, so the enum's own cases take their place.
                values.clear();
                // The argument only passes the enum type on to the lambda; its value isn't used.
                auto addCases = [&]<class E>(E) {
                    for (E value : allCases<E>()) {
                        // A case without a branch would quietly take the `other` text, such as
                        // "your body" for a joint, and still render without an error.
                        EXPECT_TRUE(selectors.contains(std::string(rawValue(value)))) << rawValue(value);
                        values.push_back(value);
                    }
                };
                if (std::holds_alternative<Joint>(sample)) addCases(Joint{});
                else addCases(FocusArea{});
            }
            for (const auto& value : values) {
                // Starting from the defaults each time adds cases instead of multiplying them:
                // three values for one parameter and two for another give 1 + 3 + 2 = 6 argument
                // sets.
                auto c = a.defaults;
                c[i] = value;
                cases.push_back(c);
            }
        }

        for (const auto& c : cases) {
            // Nothing is bound to the caller here, so the accessor renders in English.
            const auto result = a.call(c);
            EXPECT_EQ(result, a.expected(*english, c));
            // A brace in the result means that a placeholder was left unfilled or a plural fell
            // back to its name, as in "{n}". The default values contain no braces of their own.
            EXPECT_EQ(allText(result).find_first_of("{}"), std::string::npos) << allText(result);
            // A key whose text can't be used renders as the key itself, so this tells a failed
            // lookup from a real text.
            EXPECT_NE(allText(result), a.key);
            // The binding lasts while the function runs, and withCurrent hands its result back.
            const auto inKeyed = Localization::withCurrent(keyed, [&] { return a.call(c); });
            EXPECT_EQ(inKeyed, a.expected(*keyed, c));
            EXPECT_TRUE(firstText(inKeyed).starts_with("<" + a.key + "> ")) << firstText(inKeyed);
            ++rendered;
        }
    }
    // With the defaults alone the two numbers would be equal, so this fails if no branch value was
    // ever added.
    EXPECT_GT(rendered, static_cast<int>(allAccessors().size()));
}

TEST(Strings, EnglishTypographyUsesTheOneCharacterForms) {
    // Non-ASCII characters the English texts may hold: ellipsis, menu-path arrow, en dash, middle dot, and the em
    // dash between a window's pane and the application in its title.
    const std::set<std::string> allowed{"\u2026", "\u203A", "\u2013", "\u00B7", "\u2014"};
    for (const auto& [key, text] : Strings::English::all()) {
        SCOPED_TRACE(key);
        // The ASCII spellings need checks of their own, because the search for unexpected
        // characters below looks at non-ASCII ones alone.
        EXPECT_EQ(text.find("..."), std::string::npos);
        EXPECT_EQ(text.find(" - "), std::string::npos);
        EXPECT_EQ(text.find(" > "), std::string::npos);
        // The loop header has no step: the body moves on by the length of the character it has
        // just read.
        for (std::size_t i = 0; i < text.size();) {
            const auto byte = static_cast<unsigned char>(text[i]);
            // The first byte of a UTF-8 character tells its length. The ellipsis starts with 0xE2,
            // between 0xE0 and 0xF0, and takes three bytes; the middle dot starts with 0xC2 and
            // takes two. This presumes valid UTF-8, as a stray continuation byte would be taken
            // for the start of a two-byte character.
            const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            const auto character = text.substr(i, length);
            if (length > 1) {
                EXPECT_TRUE(allowed.contains(character)) << "unexpected " << character;
            }
            i += length;
        }
        // Ranges join their ends without spaces; menu paths and joined pieces stand between spaces.
        for (const auto& [mark, around] : std::vector<std::pair<std::string, std::string>>{
                 {"\u2013", "}\u2013{"}, {"\u203A", " \u203A "}, {"\u00B7", " \u00B7 "}, {"\u2014", " \u2014 "}}) {
            if (text.find(mark) != std::string::npos) {
                EXPECT_THAT(text, ::testing::HasSubstr(around));
            }
        }
    }
}

// Whether `word` stands in `text` as a whole word.
bool containsWord(const std::string& text, const std::string& word) {
    // The cast keeps isalpha defined for the bytes of non-ASCII characters, which may be negative
    // as char.
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    // The search goes on after a match inside a longer word, so "Mac" is passed over in "Machine"
    // but found in "Machine or Mac".
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const auto end = at + word.size();
        // The position is tested first on each side, so nothing before the start or past the end
        // is read.
        if ((at == 0 || !isLetter(text[at - 1])) && (end == text.size() || !isLetter(text[end]))) return true;
    }
    return false;
}

TEST(Strings, EnglishNamesNoMacOnlyThings) {
    // Such texts say what the application uses on Linux instead.
    const std::vector<std::string> macOnly{"Mac", "macOS", "Finder", "Spotlight", "Login Items", "System Settings",
                                           "Command"};
    for (const auto& [key, text] : Strings::English::all())
        for (const auto& word : macOnly) EXPECT_FALSE(containsWord(text, word)) << key << ": " << text;
}

TEST(Strings, OtherPlatformKeysAreNotEnglishKeys) {
    // The count is fixed, so it has to change together with the list.
    EXPECT_EQ(Strings::otherPlatformKeys().size(), 32u);
    for (const auto& key : Strings::otherPlatformKeys()) EXPECT_FALSE(Strings::English::all().contains(key)) << key;
    for (const auto& [key, text] : Strings::English::all()) EXPECT_FALSE(key.ends_with("@windows")) << key;
}

// Each pair holds the full wording of one call, so a change to one of these English texts has to
// be made here too.
TEST(Strings, TextsRenderAsWritten) {
    using namespace Strings;
    // Counts are tried on both sides of a plural and with grouping, as 1000 in "1,000 days". An
    // unknown word falls to `other`: "someday" gives "later", and "Sunday" isn't the selector
    // "sunday". The calls through Localization::english() pass words that the enum parameters
    // can't express. Arguments are inserted as they are, so "{badly}" isn't read as a placeholder.
    const std::vector<std::pair<std::string, std::string>> cases{
        {Agents::Status::LastPrompt::minutes(1), "Last prompt 1 min ago"},
        {Agents::Status::LastPrompt::minutes(45), "Last prompt 45 min ago"},
        {Agents::Status::LastPrompt::hours(1), "Last prompt 1 hour ago"},
        {Agents::Status::LastPrompt::hours(2), "Last prompt 2 hours ago"},
        {Agents::Status::LastPrompt::days(1000), "Last prompt 1,000 days ago"},
        {Agents::Status::connectedNoPrompts(), "Connected \u00B7 no prompts yet"},
        {Agents::Failure::unreadable("~/.cursor/hooks.json"),
         "~/.cursor/hooks.json isn't valid JSON, so Brevora didn't change it."},
        {App::Agents::failureSpoken("Codex", "It broke {badly}."), "Codex: It broke {badly}."},
        {App::MainMenu::EditMenu::delete_(), "Delete"},
        {App::MainMenu::AppMenu::settings(), "Settings\u2026"},
        {Common::Clock::am("7:05"), "7:05 AM"},
        {Common::Clock::pm("12:30"), "12:30 PM"},
        {Common::List::two("Neck", "Hips"), "Neck and Hips"},
        {Common::List::start("Neck", "Hips"), "Neck, Hips"},
        {Common::List::middle("Neck", "Hips"), "Neck, Hips"},
        {Common::Weekday::Abbreviated::thursday(), "Thu"},
        {Glossary::FocusArea::inSentence(FocusArea::shouldersUpperBack), "shoulders & upper back"},
        {Glossary::FocusArea::inSentence(FocusArea::armsChest), "arms & chest"},
        {Localization::english()->string("glossary.focusArea.inSentence", {{"area", "elbows"}}), "area"},
        {Glossary::Acknowledgement::carefulWith(Joint::lowerBack), "Noted. Gentler on your lower back from now on."},
        {Localization::english()->string("glossary.acknowledgement.carefulWith", {{"joint", "elbow"}}),
         "Noted. Gentler on your body from now on."},
        {Glossary::SwapReason::unclear(), "I don't get it"},
        {Glossary::SwapReason::tooHard(), Glossary::Rating::tooHard()},
        {Menu::Count::upTo(1), "Up to 1 exercise today"},
        {Menu::Count::upTo(5), "Up to 5 exercises today"},
        {Menu::Notice::reconnectAgents(1), "Reconnect 1 Agent\u2026"},
        {Menu::Notice::reconnectAgents(2), "Reconnect 2 Agents\u2026"},
        {Menu::Notice::reconnectAgent("GitHub Copilot"), "Reconnect GitHub Copilot"},
        {Menu::State::offUntilDay("monday"), "Off until Monday"},
        {Menu::State::offUntilDay("someday"), "Off until later"},
        {Menu::State::offUntilDayAt("friday", "9:00 AM"), "Off until Friday at 9:00 AM"},
        {Menu::Count::join(Menu::Count::doneOfTarget(2, 5), Menu::Count::thisWeek(9)), "2 of 5 today \u00B7 9 this week"},
        {Menu::Count::doneToday(1200), "1,200 today"},
        {Menu::Icon::stateNeedsReconnecting("Off until tomorrow"), "Off until tomorrow, an agent needs reconnecting"},
        {Menu::PauseCallout::title("5:00 PM"), "Paused until 5:00 PM."},
        {Menu::State::pausedUntil("5:00 PM"), "Paused until 5:00 PM"},
        {Overlay::Reward::milestone(1), "Nice. That's your 1st."},
        {Overlay::Reward::milestone(2), "Nice. That's your 2nd."},
        {Overlay::Reward::milestone(3), "Nice. That's your 3rd."},
        {Overlay::Reward::milestone(4), "Nice. That's your 4th."},
        {Overlay::Reward::milestone(12), "Nice. That's your 12th."},
        {Overlay::Reward::milestone(23), "Nice. That's your 23rd."},
        {Overlay::Reward::milestone(111), "Nice. That's your 111th."},
        {Overlay::Reward::milestone(1000), "Nice. That's your 1,000th."},
        {Overlay::StatusLine::Spoken::carefulWith(Joint::lowerBack),
         "Noted. Gentler on your lower back from now on, hold escape to snooze"},
        {Overlay::Announcement::rewardThenQuestion(Overlay::Reward::today(2)),
         "Nice. That's 2 today. How was it? Too easy, Just right, Too hard"},
        {Overlay::StatusLine::Spoken::afterStopMessage("Back to work."), "Back to work. Hold escape to snooze."},
        {Overlay::Announcement::presented("Neck roll", "Roll slowly."),
         "Exercise. Neck roll. Roll slowly. Press Return when done."},
        {Onboarding::Progress::allDone(1), "1 step done"},
        {Onboarding::Progress::allDone(5), "All 5 steps done"},
        {Onboarding::Progress::step(2, 5), "Step 2 of 5"},
        {Onboarding::Connect::foundCount(1), "We found 1 agent."},
        {Onboarding::Connect::foundCount(3), "We found 3 agents."},
        {Onboarding::Connect::connectCount(3), "Connect 3 agents"},
        {Onboarding::Connect::failedSpoken("Codex", "Not allowed."), "Codex: Not allowed."},
        {Onboarding::TryOne::codexDetail("codex", "/hooks"),
         "1. Run codex in a terminal. 2. Type /hooks and trust Brevora."},
        {Onboarding::TryOne::ledeNoAgents(), "No agent is connected yet. Connect one later in Settings \u203A Agents."},
        {Onboarding::Callout::nextOn("sunday"), "Your next exercise comes Sunday."},
        {Onboarding::Callout::nextOn("Sunday"), "Your next exercise comes another day."},
        {Onboarding::Hours::dayRange("Mon", "Fri"), "Mon\u2013Fri"},
        {Onboarding::Hours::everyDayFromUntil("9:00", "17:00"), "Every day 9:00\u201317:00."},
        {Onboarding::Hours::daysFromUntil("Mon\u2013Thu", "9:00", "17:00"), "Mon\u2013Thu 9:00\u201317:00."},
        {Onboarding::NearYourDesk::lede(Onboarding::NearYourDesk::givens()),
         "A steady desk, chair, wall and doorway are all you need. Choose anything else you have nearby."},
        {Window::Schedule::atLeastHours(1), "At least 1 hour"},
        {Window::Schedule::atLeastHours(2), "At least 2 hours"},
        {Window::Schedule::Caption::fitsHours(1, 2), "About 1 fits in your day, 2 hours apart."},
        {Window::Schedule::Caption::fitsMinutes(4, 90), "About 4 fit in your day, 90 min apart."},
        {Window::CarefulWith::count(1), "1 exercise"},
        {Window::CarefulWith::count(1000), "1,000 exercises"},
        {Window::CarefulWith::Caption::skipsAndEases("Knees", "Squats", "Lunges"),
         "Knees: skips Squats; makes Lunges gentler."},
        {Window::List::more(1), "1 more"},
        {Window::List::more(3), "3 more"},
        {Window::A11y::on(), "on"},
    };
    for (const auto& [rendered, expected] : cases) EXPECT_EQ(rendered, expected);
}

TEST(Strings, SegmentAccessorsGiveTheirSlots) {
    using namespace Strings;
    const auto text = MessageSegment::text;
    const auto slot = MessageSegment::slot;
    // The text around a slot keeps its own spaces, "hold " before and " to snooze" after, so a
    // caller that puts the key between them adds none.
    const std::vector<std::pair<Segments, Segments>> cases{
        {Overlay::StatusLine::escape(), {text("hold "), slot("key"), text(" to snooze")}},
        {Overlay::StatusLine::escapeAlone(), {text("Hold "), slot("key"), text(" to snooze")}},
        {Onboarding::TryOne::headsUp(),
         {text("Your screen will blur for about 20 seconds. Hold "), slot("key"), text(" any time to snooze.")}},
        {Onboarding::TryOne::CodexStep::run(), {text("Run "), slot("command"), text(" in a terminal")}},
        {Onboarding::TryOne::CodexStep::trust(), {text("Type "), slot("command"), text(" and trust Brevora.")}},
    };
    for (const auto& [segments, expected] : cases) EXPECT_EQ(segments, expected);
}

TEST(Strings, AccessorsRenderInTheLanguageBoundToTheCaller) {
    // Each source repeats the English text, or the entry would be stale and the checks below would
    // see English. Only the localization is kept from the returned pair.
    const auto german = Localization::load("de", {R"({
        "overlay.done.label": {"source": "Done", "message": "Fertig"},
        "overlay.statusLine.escape": {"source": "hold {key} to snooze", "message": "{key} halten zum Schlummern"},
        "menu.count.upTo": {"source": "{target, plural, one {Up to # exercise today} other {Up to # exercises today}}",
                            "message": "{target, plural, one {Bis zu # Übung heute} other {Bis zu # Übungen heute}}"}
    })"}).first;
    const auto french = Localization::load("fr", {R"({"overlay.done.label": {"source": "Done", "message": "OK"}})"}).first;

    // Accessors take no language argument; the binding reaches those called inside this function.
    Localization::withCurrent(german, [&] {
        EXPECT_EQ(Strings::Overlay::Done::label(), "Fertig");
        // The bound language also decides the grouping: 1200 reads "1.200" here and would be
        // "1,200" in English.
        EXPECT_EQ(Strings::Menu::Count::upTo(1200), "Bis zu 1.200 Übungen heute");
        // German puts the slot first, and no empty text segment stands before it.
        EXPECT_EQ(Strings::Overlay::StatusLine::escape(),
                  (Segments{MessageSegment::slot("key"), MessageSegment::text(" halten zum Schlummern")}));
        // A key the translation lacks shows its English text.
        EXPECT_EQ(Strings::Overlay::More::cancel(), "Cancel");
        // An inner binding replaces the outer one only until its function returns, so the next
        // line has to read German again.
        Localization::withCurrent(french, [] { EXPECT_EQ(Strings::Overlay::Done::label(), "OK"); });
        EXPECT_EQ(Strings::Overlay::Done::label(), "Fertig");
    });
    // With the last binding gone, the accessors are back to English.
    EXPECT_EQ(Strings::Overlay::Done::label(), "Done");
}

} // namespace
} // namespace brevora
