/*
 * Checks the parser that turns a message source into a tree of text, argument, number, plural and
 * select parts. Bad input must throw MessageFormatError with a reason and an offset, and nesting
 * has a fixed limit. The name sets gathered from the tree are tested next, followed by accepts,
 * which compares the names of two messages to decide whether one can stand in as a translation of
 * the other.
 */
#include "BrevoraCore/Localization/Message.hpp"

#include <gtest/gtest.h>

namespace brevora {
namespace {

using Part = Message::Part;
using Parts = std::vector<Part>;
using Names = std::set<std::string>;

// This helper and the next one keep the expected trees below short enough to read beside their
// sources.
Message::Text text(std::string t) {
    return {std::move(t)};
}
Message::Argument argument(std::string name) {
    return {std::move(name)};
}

TEST(MessageParsing, PartsOfSimpleForms) {
    struct Case {
        std::string source;
        Parts parts;
    };
    // The number sign is plain text at top level and in a select on its own, but a Number inside a
    // plural, even through a nested select. Explicit selectors keep their digits as written, so
    // =01 is not reduced to =1. The number type adds nothing to the tree: it parses to the same
    // part as a bare argument.
    const std::vector<Case> cases{
        {"", {}},
        {"Hello", {text("Hello")}},
        {"a#b", {text("a#b")}},
        {"it's {n}", {text("it's "), argument("n")}},
        {"{ n , number }", {argument("n")}},
        {"{1}", {argument("1")}},
        {"{n, select, other {#}}", {Message::Select{"n", {{"other", {text("#")}}}}}},
        {"{n,plural,other{}}", {Message::Plural{"n", false, {{"other", {}}}}}},
        {"{n, plural, =01 {a} other {b}}",
         {Message::Plural{"n", false, {{"=01", {text("a")}}, {"other", {text("b")}}}}}},
        {"{n, selectordinal,one{#st}other {# th} }",
         {Message::Plural{
             "n",
             true,
             {{"one", {Message::Number{}, text("st")}}, {"other", {Message::Number{}, text(" th")}}}}}},
        {"{a, plural, other {{b, select, x {#} other {y}}}}",
         {Message::Plural{
             "a",
             false,
             {{"other", {Message::Select{"b", {{"x", {Message::Number{}}}, {"other", {text("y")}}}}}}}}}},
        // Whitespace inside a branch is text; the pending text is cut at every placeholder.
        {"x{a}{b} y", {text("x"), argument("a"), argument("b"), text(" y")}},
        {"é {n, select, other { é }}", {text("é "), Message::Select{"n", {{"other", {text(" é ")}}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Message(c.source).parts(), c.parts);
    }
}

TEST(MessageParsing, ErrorsWithReasonAndScalarOffset) {
    // Offsets count scalars, not bytes: the brace after é is at 1 although é takes two bytes in
    // UTF-8. Whitespace is skipped before an expected token is reported, and a bad word is
    // reported at its end: date covers 4 to 7, so the error is at 8. A missing other branch is
    // only known once the placeholder closes, so its offset lies just past the closing brace.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"}", "unmatched } at 0"},
        {"{n, plural, other {x}} }", "unmatched } at 23"},
        {"é}", "unmatched } at 1"},
        {"{", "expected an argument name at 1"},
        {"{}", "expected an argument name at 1"},
        {"{n", "expected , or } at 2"},
        {"{née}", "expected , or } at 2"},
        {"{a-b}", "expected , or } at 2"},
        {"{n,}", "expected a type at 3"},
        {"{n, date}", "unknown type date at 8"},
        {"{n, Plural, other {x}}", "unknown type Plural at 10"},
        {"{n, number, integer}", "expected } at 10"},
        {"{n, number", "expected } at 10"},
        {"{n, plural other {x}}", "expected , at 11"},
        {"{n, plural,", "unclosed plural at 11"},
        {"{n, select, other {x} ", "unclosed select at 22"},
        {"{n, plural, other {x}", "unclosed plural at 21"},
        {"{n, plural, other {x", "unclosed branch other at 20"},
        {"{n, plural, other x}", "expected { after other at 18"},
        {"{n, plural, other", "expected { after other at 17"},
        {"{n, plural, one {x}}", "plural without other at 20"},
        {"{n, selectordinal, one {x}}", "selectordinal without other at 27"},
        {"{n, select, a {x}}", "select without other at 18"},
        {"{n, plural, one {x} one {y} other {z}}", "duplicate selector one at 23"},
        {"{n, plural, = 1 {x} other {y}}", "expected digits after = at 13"},
        {"{n, plural, single {x} other {y}}", "unknown plural category single at 18"},
        {"{n, select, =1 {x} other {y}}", "expected a selector at 12"},
        {"{n, select, other {}, x {}}", "expected a selector at 20"},
        {"{ñ, plural, other {x}}", "expected an argument name at 1"},
    };
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(source);
        try {
            // Parsing happens in the constructor, so reaching the next line means that a bad
            // source was accepted.
            Message message(source);
            ADD_FAILURE() << "parsed";
        } catch (const MessageFormatError& error) {
            EXPECT_EQ(error.what(), expected);
        }
    }
}

TEST(MessageParsing, NestsSevenDeepButNotEight) {
    // Builds selects inside one another, each in the other branch of the one before; every level
    // opens with the same 19 characters and closes with two braces.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "{a, select, other {";
        for (int i = 0; i < depth; ++i)
            text += "}}";
        return text;
    };
    EXPECT_NO_THROW(Message(nested(7)));
    try {
        Message message(nested(8));
        ADD_FAILURE() << "parsed";
    } catch (const MessageFormatError& error) {
        // Eight openings of 19 characters make 152, so the error is raised right after the eighth
        // branch opens, before any closing brace is read.
        EXPECT_EQ(error, MessageFormatError("nested too deep", 152));
    }
}

TEST(MessageParsing, NameSets) {
    const Message message(
        "{a} {b, plural, other {{c}}} {d, select, other {{e, select, other {}}}} {f, number}");
    // Names are collected at every depth, so c and e are found inside branches. The plural name b
    // appears in this set only, neither as a select nor as plain, while f counts as plain despite
    // its number type.
    EXPECT_EQ(message.arguments(), (Names{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(message.selects(), (Names{"d", "e"}));
    EXPECT_EQ(message.plain(), (Names{"a", "c", "f"}));

    // One name can be used in both ways and then belongs to both sets.
    const Message both("{x} {x, select, other {}}");
    EXPECT_EQ(both.selects(), Names{"x"});
    EXPECT_EQ(both.plain(), Names{"x"});
}

TEST(MessageParsing, AcceptsTranslationsWithTheSameArguments) {
    const Message plural("{n, plural, one {# file} other {# files}}");
    // The receiver is the source message and the parameter its translation. Both must use the same
    // argument names, so a renamed, dropped or extra one is refused, but a plural may become a
    // plain argument or have fewer branches.
    EXPECT_TRUE(plural.accepts(Message("{n} files")));
    EXPECT_TRUE(plural.accepts(Message("{n, plural, other {# Dateien}}")));
    EXPECT_FALSE(plural.accepts(Message("{count} files")));
    EXPECT_FALSE(plural.accepts(Message("files")));
    EXPECT_FALSE(plural.accepts(Message("{n} {m} files")));
    // A name the source does not select on may not become a select in the translation.
    EXPECT_FALSE(plural.accepts(Message("{n, select, other {x}}")));

    const Message select("{who, select, other {x}}");
    // The reverse is refused as well: a selected name may not turn into a plain argument, which
    // would print the selector value itself. Adding branches, as below, is fine.
    EXPECT_FALSE(select.accepts(Message("{who}")));
    EXPECT_TRUE(select.accepts(Message("{who, select, a {y} other {x}}")));
    // Dropping a select in favour of a plural branch is allowed.
    EXPECT_TRUE(select.accepts(Message("{who, plural, other {x}}")));
    // A plain argument may become a plural, so a translation can inflect where the source does
    // not.
    EXPECT_TRUE(Message("{n}").accepts(Message("{n, plural, one {one} other {#}}")));
}

} // namespace
} // namespace brevora
