#include <cstdint>
#include <functional>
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
    path = path.substr(std::string("Strings::").size());
    if (path.ends_with('_')) path.pop_back();
    std::string key;
    bool first = true;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path.compare(i, 2, "::") == 0) {
            key += '.';
            first = true;
            ++i;
            continue;
        }
        key += first ? static_cast<char>(std::tolower(static_cast<unsigned char>(path[i]))) : path[i];
        first = false;
    }
    return key;
}

template <class P>
Value defaultValue() {
    if constexpr (std::is_same_v<P, std::int64_t>) return std::int64_t{1234};
    else if constexpr (std::is_same_v<P, std::string_view>) return std::string("x");
    else return allCases<P>()[0];
}

template <class P>
P as(const Value& value) {
    if constexpr (std::is_same_v<P, std::string_view>) return std::get<std::string>(value);
    else return std::get<P>(value);
}

MessageArgument argumentOf(const Value& value) {
    if (auto n = std::get_if<std::int64_t>(&value)) return MessageArgument::number(*n);
    if (auto s = std::get_if<std::string>(&value)) return MessageArgument::string(*s);
    if (auto j = std::get_if<Joint>(&value)) return MessageArgument::string(std::string(rawValue(*j)));
    return MessageArgument::string(std::string(rawValue(std::get<FocusArea>(value))));
}

// One accessor, callable with a list of parameter values.
struct Accessor {
    std::string path;
    std::string key;
    std::vector<std::string> names;
    std::vector<std::string> slots;
    std::vector<Value> defaults;
    std::function<std::variant<std::string, Segments>(const std::vector<Value>&)> call;

    MessageArguments arguments(const std::vector<Value>& values) const {
        MessageArguments map;
        for (std::size_t i = 0; i < names.size(); ++i) map.emplace(names[i], argumentOf(values[i]));
        return map;
    }
    // What the accessor must give: its key rendered in `localization` with the same arguments.
    std::variant<std::string, Segments> expected(const Localization& localization,
                                                 const std::vector<Value>& values) const {
        if (slots.empty()) return localization.string(key, arguments(values));
        return localization.segments(key, arguments(values), slots);
    }
};

std::vector<std::string> split(std::string_view names) {
    std::vector<std::string> list;
    while (!names.empty()) {
        const auto comma = names.find(',');
        list.emplace_back(names.substr(0, comma));
        names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
    }
    return list;
}

template <class R, class... P>
Accessor accessor(std::string path, R (*function)(P...), std::string_view names, std::string_view slots) {
    Accessor a{path, keyOf(path), split(names), split(slots), {defaultValue<P>()...}, nullptr};
    a.call = [function](const std::vector<Value>& values) -> std::variant<std::string, Segments> {
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return function(as<P>(values[I])...);
        }(std::index_sequence_for<P...>{});
    };
    return a;
}

const std::vector<Accessor>& allAccessors() {
    static const std::vector<Accessor> list{
#define BREVORA_STRING_ACCESSOR(path, names, slots) accessor(#path, &path, names, slots),
#include "BrevoraCore/Localization/Generated/StringAccessors.inc"
#undef BREVORA_STRING_ACCESSOR
    };
    return list;
}

TEST(Strings, EveryAccessorReadsOneKeyOfTheEnglishTableAndEveryKeyHasOneAccessor) {
    const auto& english = Strings::English::all();
    std::map<std::string, int> accessorsPerKey;
    for (const auto& a : allAccessors()) {
        EXPECT_TRUE(english.contains(a.key)) << a.path << " reads " << a.key;
        ++accessorsPerKey[a.key];
        if (a.path.ends_with('_')) {
            EXPECT_EQ(a.key, "app.mainMenu.editMenu.delete") << "the one key ending in a keyword";
        }
    }
    for (const auto& [key, text] : english) EXPECT_EQ(accessorsPerKey[key], 1) << key;
}

TEST(Strings, EveryGroupHoldsItsOwnKeys) {
    const std::vector<std::tuple<std::string, const Localization::Table&, std::size_t>> groups{
        {"agents", Strings::English::agents(), 18},   {"app", Strings::English::app(), 19},
        {"install", Strings::English::install(), 6},  {"common", Strings::English::common(), 20},
        {"glossary", Strings::English::glossary(), 29}, {"menu", Strings::English::menu(), 28},
        {"overlay", Strings::English::overlay(), 45}, {"onboarding", Strings::English::onboarding(), 122},
        {"window", Strings::English::window(), 79},
    };
    std::size_t total = 0;
    for (const auto& [name, table, count] : groups) {
        EXPECT_EQ(table.size(), count) << name;
        for (const auto& [key, text] : table) EXPECT_TRUE(key.starts_with(name + ".")) << key;
        total += table.size();
    }
    EXPECT_EQ(Strings::English::all().size(), total);
}

TEST(Strings, OverlayEscapeGivesTheKeySlotBetweenItsWords) {
    EXPECT_EQ(Strings::Overlay::StatusLine::escape(),
              (Segments{MessageSegment::text("hold "), MessageSegment::slot("key"), MessageSegment::text(" to snooze")}));
}

} // namespace
} // namespace brevora
