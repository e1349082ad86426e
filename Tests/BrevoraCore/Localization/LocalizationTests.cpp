/*
 * Checks the message table from lookup to concurrent use: rendering a key with arguments,
 * splitting a message at named slots, picking a language from preferences, and choosing which
 * table is current. The current table is the one bound on the calling thread by withCurrent, or
 * else the one installed for the whole process. Tests that install a table put English back before
 * they end, because that state outlives them.
 */
#include "BrevoraCore/Localization/Localization.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace brevora {
namespace {

using Segments = std::vector<MessageSegment>;
MessageSegment text(std::string value) {
    return MessageSegment::text(std::move(value));
}
MessageSegment slot(std::string name) {
    return MessageSegment::slot(std::move(name));
}

// Parses each source on the way in, so a malformed pattern throws here and not at lookup. The
// result is shared and const, which lets tests install it, bind it and compare it by pointer.
std::shared_ptr<const Localization> make(const std::string& locale, const Localization::Table& table) {
    Localization::Messages messages;
    for (const auto& [key, source] : table)
        messages.emplace(key, Message(source));
    return std::make_shared<const Localization>(locale, std::move(messages));
}

TEST(Localization, LookupNeverFails) {
    const auto german =
        make("de-CH", {{"count", "{n, plural, one {# Übung} other {# Übungen}}"}, {"hi", "Hallo {who}"}});
    EXPECT_EQ(german->locale(), "de-CH");
    EXPECT_EQ(german->rules(), LanguageRules("de"));
    // The number sign is formatted by the rules of the table's locale, hence the German point in
    // 2.000; 2000 is not 1, so the other branch is taken.
    EXPECT_EQ(german->string("count", {{"n", 2000}}), "2.000 Übungen");
    // An argument that is not supplied leaves its placeholder visible, and one the message does
    // not use is ignored.
    EXPECT_EQ(german->string("hi"), "Hallo {who}");
    EXPECT_EQ(german->string("hi", {{"who", "Ana"}, {"unused", 1}}), "Hallo Ana");
    // An unknown key renders as the key itself, so a lookup yields text even when a translation is
    // absent.
    EXPECT_EQ(german->string("no.such.key", {{"who", "Ana"}}), "no.such.key");
    EXPECT_EQ(Localization::english()->string("no.such.key"), "no.such.key");
    EXPECT_EQ(Localization::english()->locale(), "en");
}

TEST(Localization, SegmentsAtNamedSlots) {
    const auto table = make("en", {{"run", "Run {command} in a terminal"},
                                   {"edges", "{key}{key} and {key}"},
                                   {"two", "{a}{b}"},
                                   {"empty", ""},
                                   {"private", "\uE000{key}\uE001"},
                                   {"plural", "{n, plural, one {{key} once} other {{key} # times}}"}});
    struct Case {
        std::string key;
        MessageArguments arguments;
        std::vector<std::string> slots;
        Segments expected;
    };
    // A name listed as a slot stays a slot even when an argument of that name is given, as the
    // second row shows. A listed slot that the message lacks changes nothing. Neighbouring slots
    // have no empty text between them, and an empty message gives no segments. In the plural row,
    // 3 selects the other branch and its number becomes part of the following text.
    const std::vector<Case> cases{
        {"run", {}, {"command"}, {text("Run "), slot("command"), text(" in a terminal")}},
        {"run", {{"command", "codex"}}, {"command"}, {text("Run "), slot("command"), text(" in a terminal")}},
        {"run", {}, {"other"}, {text("Run {command} in a terminal")}},
        {"edges", {}, {"key"}, {slot("key"), slot("key"), text(" and "), slot("key")}},
        {"two", {}, {"a", "b"}, {slot("a"), slot("b")}},
        {"empty", {}, {"key"}, {}},
        // A sentinel already in the text is split as its slot; private-use scalars beyond the slots stay
        // text.
        {"private", {}, {"key"}, {slot("key"), slot("key"), text("\uE001")}},
        {"plural", {{"n", 3}}, {"key"}, {slot("key"), text(" 3 times")}},
        {"missing.key", {}, {"key"}, {text("missing.key")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(table->segments(c.key, c.arguments, c.slots), c.expected);
    }
    // Uses the built-in English table instead of a test one, so rewording that message or renaming
    // its slot breaks this check.
    EXPECT_EQ(Localization::english()->segments("onboarding.tryOne.codexStep.run", {}, {"command"}),
              (Segments{text("Run "), slot("command"), text(" in a terminal")}));
}

TEST(Localization, NegotiatesTheLanguage) {
    const auto& shipped = Localization::languages();
    EXPECT_EQ(shipped, (std::vector<std::string>{"en", "es", "de", "fr", "pt-BR", "it", "ca"}));
    struct Case {
        std::vector<std::string> preferred;
        std::vector<std::string> available;
        std::string expected;
    };
    // Preferences are tried in order, each first as an exact match and then by base language, and
    // the result is spelled as in the available list: PT-br gives pt-BR. If none fits, the first
    // available entry wins, so ja against fr and de gives fr; an empty list gives en.
    const std::vector<Case> cases{
        {{"de-CH"}, shipped, "de"},
        {{"pt_PT"}, shipped, "pt-BR"},
        {{"PT-br"}, shipped, "pt-BR"},
        {{"es-MX", "en"}, shipped, "es"},
        {{"ja", "fr-CA"}, shipped, "fr"},
        {{"ja"}, shipped, "en"},
        {{}, shipped, "en"},
        {{"ca@valencia"}, shipped, "ca"},
        {{"@it"}, shipped, "it"},
        {{"ja"}, {"fr", "de"}, "fr"},
        {{"de"}, {}, "en"},
        {{}, {}, "en"},
        // A same-language match of an earlier preference wins over an exact match of a later one.
        {{"pt-PT", "de"}, {"de", "pt-BR"}, "pt-BR"},
        // The exact match wins over an earlier same-language entry.
        {{"pt-pt"}, {"pt-BR", "pt-PT"}, "pt-PT"},
    };
    for (const auto& c : cases) {
        // Calling front on an empty vector is undefined, so rows without preferences get an empty
        // trace.
        SCOPED_TRACE(c.preferred.empty() ? "" : c.preferred.front());
        EXPECT_EQ(Localization::negotiate(c.preferred, c.available), c.expected);
    }
}

TEST(Localization, ScopedAndInstalledLanguages) {
    const auto english = Localization::english();
    const auto x = make("fr", {{"k", "x"}});
    const auto y = make("de", {{"k", "y"}});
    const auto installed = make("es", {{"k", "installed"}});
    Localization::install(installed);
    EXPECT_EQ(Localization::current()->string("k"), "installed");

    // Bindings nest: the outer body reads x, the inner one reads y, and x is visible again once
    // the inner call returns, giving xyx.
    const std::string result = Localization::withCurrent(x, [&] {
        std::string seen = Localization::current()->string("k");
        seen += Localization::withCurrent(y, [] { return Localization::current()->string("k"); });
        seen += Localization::current()->string("k");
        return seen;
    });
    EXPECT_EQ(result, "xyx");
    EXPECT_EQ(Localization::current(), installed);

    // The binding has to be undone when the body throws too, or the next check would still see x.
    // The explicit int is needed because a lambda that only throws would otherwise return void.
    EXPECT_THROW(Localization::withCurrent(x, []() -> int { throw std::runtime_error("body"); }),
                 std::runtime_error);
    EXPECT_EQ(Localization::current(), installed);

    // The binding belongs to the thread that made it.
    Localization::withCurrent(
        x, [&] { std::thread([&] { EXPECT_EQ(Localization::current(), installed); }).join(); });

    // The installed table is process-wide, so leaving the Spanish one in place would leak into
    // later tests.
    Localization::install(english);
    EXPECT_EQ(Localization::current(), english);
}

// Three readers render without pause while this thread swaps two tables. Both table and number
// format differ between them, so a render that mixed one language's text with the other's grouping
// would be counted as bad.
TEST(Localization, InstallWhileOtherThreadsRender) {
    const auto a = make("en", {{"k", "{n, plural, other {# a}}"}});
    const auto b = make("de", {{"k", "{n, plural, other {# b}}"}});
    Localization::install(a);
    std::atomic<bool> done{false};
    std::atomic<int> started{0}, bad{0};
    std::atomic<long> underA{0}, underB{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            ++started;
            while (!done) {
                // The only valid results are 1,234 a and 1.234 b; a result such as 1.234 a would
                // mean rules and message came from different tables.
                const auto text = Localization::current()->string("k", {{"n", 1234}});
                if (text == "1,234 a") ++underA;
                else if (text == "1.234 b") ++underB;
                else ++bad;
            }
        });
    // Every reader runs before the first install, and each install is rendered before the next one: the
    // installs cannot all happen while no reader happens to run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline is shared by all waits, so the whole test is bounded, not each step. The
    // condition is checked once more after the loop, so that one met just at the deadline still
    // counts.
    const auto waitFor = [&](const std::function<bool()>& condition) {
        while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return condition();
    };
    bool rendered = waitFor([&] { return started == 3; });
    // Table a is already installed, so the first round installs b. Even rounds wait for underB to
    // grow and odd rounds for underA; 400 rounds therefore add at least 200 to each, which the
    // final checks rely on.
    for (int i = 0; rendered && i < 400; ++i) {
        auto& counter = i % 2 ? underA : underB;
        const long before = counter;
        Localization::install(i % 2 ? a : b);
        rendered = waitFor([&] { return counter > before; });
    }
    // The readers loop until this is set, and they must be joined before the counters are judged:
    // destroying a joinable std::thread terminates the program. That is why a timeout only clears
    // rendered and does not leave the test early.
    done = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_TRUE(rendered) << "no reader rendered a language it was given";
    EXPECT_EQ(bad, 0);
    EXPECT_GE(underA, 200);
    EXPECT_GE(underB, 200);
    Localization::install(Localization::english());
}

} // namespace
} // namespace brevora
