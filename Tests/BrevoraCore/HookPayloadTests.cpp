// The hook tool's one parse of a payload, held to the general parser: same document, same refusals; and its
// bounded read.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "BrevoraCore/HookPayload.hpp"

using namespace brevora;

namespace {

// Equal values of equal kinds all the way down; the general comparison takes 1 and 1.0 for one value.
::testing::AssertionResult sameDocument(std::string_view bytes) {
    const auto ours = HookPayload::parse(bytes);
    const auto general = nlohmann::json::parse(bytes, nullptr, false);
    if (ours.is_discarded() != general.is_discarded())
        return ::testing::AssertionFailure() << (ours.is_discarded() ? "refused" : "accepted") << " what the general parser "
                                             << (general.is_discarded() ? "refuses" : "accepts");
    if (ours.is_discarded()) return ::testing::AssertionSuccess();
    // The dump names each number's kind by its form (1, -1, 1.0) and keeps -0.0 apart from 0.0.
    if (ours.dump() != general.dump()) return ::testing::AssertionFailure() << ours.dump() << " != " << general.dump();
    return ::testing::AssertionSuccess();
}

// Text near JSON: pieces of the grammar and the bytes that break it, put together at random.
std::string nearJSON(std::mt19937& random, int depth = 0) {
    static const std::vector<std::string> scalars{
        "0", "-0", "1", "-1", "01", "1.", ".5", "1e5", "1E+5", "1e-5", "-1.25e-3", "1e400", "-1e400", "1e-400", "+1",
        "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "4.9e-324",
        "true", "false", "null", "tru", "nul", "True", R"("")", R"("a")", R"("\"\\\/\b\f\n\r\t")", R"("\u00e9")",
        R"("\uD83D\uDE00")", R"("\ud83d")", R"("\ude00")", R"("\ud83dx")", R"("\u12")", R"("\x")", "\"\xc3\xa9\"",
        "\"\xe2\x82\xac\"", "\"\xf0\x9f\x98\x80\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"",
        "\"\xe2\x82\"", "\"\x01\"", std::string("\"a\0b\"", 5), "\"\x7f\"", "\"unterminated"};
    static const std::vector<std::string> glue{" ", "\t", "\n", "\r", "", "", "", "\v", ",", ":", std::string(1, '\0')};
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const int kind = std::uniform_int_distribution<int>(0, depth > 4 ? 0 : 3)(random);
    if (kind == 0) return pick(glue) + pick(scalars) + pick(glue);
    const bool object = kind == 1;
    std::string text = object ? "{" : "[";
    const int count = std::uniform_int_distribution<int>(0, 3)(random);
    for (int index = 0; index < count; ++index) {
        if (index > 0) text += std::uniform_int_distribution<int>(0, 20)(random) == 0 ? pick(glue) : ",";
        if (object) text += std::uniform_int_distribution<int>(0, 6)(random) == 0 ? pick(scalars) : R"("k)" + std::to_string(index % 2) + "\"";
        if (object) text += std::uniform_int_distribution<int>(0, 20)(random) == 0 ? pick(glue) : ":";
        text += nearJSON(random, depth + 1);
    }
    if (std::uniform_int_distribution<int>(0, 30)(random) == 0) text += ",";
    text += std::uniform_int_distribution<int>(0, 30)(random) == 0 ? "" : object ? "}" : "]";
    return text;
}

// A pipe holding `bytes`, fed from a thread, its writing end closed when done.
int pipeOf(std::string bytes, std::thread& feeder) {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    feeder = std::thread([bytes = std::move(bytes), end = ends[1]] {
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t count = ::write(end, bytes.data() + written, bytes.size() - written);
            if (count <= 0) break;
            written += static_cast<std::size_t>(count);
        }
        ::close(end);
    });
    return ends[0];
}

} // namespace

TEST(HookPayload, ReadsEveryDocumentAsTheGeneralParserDoes) {
    const std::string cases[] = {
        "", " ", "{}", "[]", "{ }", "[ ]", " {\n\t\"a\" : [ 1 , 2 ] } \r\n", "{}x", "{} {}", "{", "}", "[", "]",
        "[1,]", "[,1]", "[1 2]", R"({"a":1,})", R"({,"a":1})", R"({"a" 1})", R"({"a":})", R"({1:2})", R"({"a":1 "b":2})",
        R"({"a":{"b":[{"c":null}]},"d":[[],{}]})",
        // The last of equal keys wins, a container over a scalar too.
        R"({"a":1,"a":2})", R"({"a":{"x":1},"a":{"y":2}})", R"({"a":[1],"a":"s"})",
        // A byte order mark at the very start only, and whole.
        "\xef\xbb\xbf{}", "\xef\xbb{}", "\xef{}", " \xef\xbb\xbf{}", "\xef\xbb\xbf",
        // Numbers: kinds and ranges.
        "0", "-0", "0.0", "-0.0", "01", "-", "1.", "1e", "1e+", "2.5E-3", "9223372036854775807", "9223372036854775808",
        "-9223372036854775808", "-9223372036854775809", "18446744073709551615", "18446744073709551616", "1e308",
        "1e309", "-1e309", "1e-400", "4.9e-324", "2.2250738585072011e-308", "123456789012345678901234567890",
        "0.1", "3.141592653589793238462643383279", "NaN", "Infinity", "-Infinity",
        // Strings: escapes, surrogates, UTF-8 and control bytes.
        R"("\"\\\/\b\f\n\r\t")", R"("\u0000")", R"("\u00E9\u00e9")", R"("\uD83D\uDE00")", R"("\uDBFF\uDFFF")",
        R"("\uD800")", R"("\uDC00")", R"("\uD800\u0041")", R"("\uD800\\")", R"("\u123")", R"("\u12G4")", R"("\a")",
        "\"\xc2\x80\"", "\"\xdf\xbf\"", "\"\xe0\xa0\x80\"", "\"\xe0\x9f\xbf\"", "\"\xed\x9f\xbf\"", "\"\xed\xa0\x80\"",
        "\"\xef\xbf\xbf\"", "\"\xf0\x90\x80\x80\"", "\"\xf0\x8f\xbf\xbf\"", "\"\xf4\x8f\xbf\xbf\"", "\"\xf4\x90\x80\x80\"",
        "\"\xc0\x80\"", "\"\xc1\xbf\"", "\"\xf5\x80\x80\x80\"", "\"\xff\"", "\"\x80\"", "\"\xc3\"", "\"\xe2\x82\"",
        "\"\x1f\"", "\"\x7f\"", std::string("\"a\0b\"", 5), std::string("{}\0", 3), std::string("{} \0junk", 8), std::string("[1\0]", 5), std::string("\0", 1), "\"\t\"", "\"unterminated",
        "true", "false", "null", "tru", "nulll", "TRUE", "[true,false,null]",
    };
    for (const auto& c : cases) EXPECT_TRUE(sameDocument(c)) << ::testing::PrintToString(c);

    // The kind of each number, which the dump above shows only by its form.
    const auto numbers = HookPayload::parse("[1,-1,-0,18446744073709551615,18446744073709551616,1.0]");
    EXPECT_TRUE(numbers[0].is_number_unsigned());
    EXPECT_TRUE(numbers[1].is_number_integer() && !numbers[1].is_number_unsigned());
    EXPECT_TRUE(numbers[2].is_number_integer() && !numbers[2].is_number_unsigned());
    EXPECT_TRUE(numbers[3].is_number_unsigned());
    EXPECT_TRUE(numbers[4].is_number_float());
    EXPECT_TRUE(numbers[5].is_number_float());
}

TEST(HookPayload, AgreesWithTheGeneralParserOnRandomNearJSON) {
    const char* replay = std::getenv("BREVORA_TEST_SEED");
    const auto seed = replay ? static_cast<std::uint32_t>(std::strtoul(replay, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int round = 0; round < 20000; ++round) {
        const auto text = nearJSON(random);
        ASSERT_TRUE(sameDocument(text)) << ::testing::PrintToString(text);
    }
}

// Depth is how many arrays and objects are open at once, counted at each opening bracket, never inside a string.
TEST(HookPayload, TakesNestingToItsLimitAndRefusesItPastIt) {
    const std::size_t limit = HookPayload::maxNesting;
    const auto arrays = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const auto objects = [](std::size_t depth) {
        std::string text;
        for (std::size_t level = 0; level < depth; ++level) text += R"({"a":)";
        return text + "1" + std::string(depth, '}');
    };
    const auto stopHolding = [](const std::string& value) {
        return R"({"hook_event_name":"Stop","session_id":"s","tool_input":)" + value + "}";
    };
    std::string siblings = "[";
    for (int index = 0; index < 64; ++index) siblings += (index ? "," : "") + arrays(limit - 1);
    siblings += "]";
    struct Case {
        const char* name;
        std::string text;
        bool taken;
    };
    const Case cases[] = {
        {"arrays to the limit", arrays(limit), true},
        {"arrays past it", arrays(limit + 1), false},
        {"objects to the limit", objects(limit), true},
        {"objects past it", objects(limit + 1), false},
        {"arrays and objects in turn past it", "[" + objects(limit) + "]", false},
        {"a member to the limit", stopHolding(arrays(limit - 1)), true},
        {"a member past it", stopHolding(arrays(limit)), false},
        {"siblings, each to the limit", siblings, true},
        {"brackets in a string", R"({"prompt":")" + std::string(4 * limit, '[') + std::string(limit, '{') + R"("})", true},
        // Never closed: refused at the bracket too deep, whatever follows.
        {"the bound's bytes of brackets", std::string(HookPayload::maxBytes, '['), false},
    };
    for (const auto& c : cases) {
        const auto document = HookPayload::parse(c.text);
        EXPECT_EQ(!document.is_discarded(), c.taken) << c.name;
        if (c.taken) EXPECT_EQ(document, nlohmann::json::parse(c.text)) << c.name;
    }
}

TEST(HookPayload, TakesALongPromptWhole) {
    std::string prompt;
    while (prompt.size() < 10'000'000) prompt += "Keep the API stable, \xc3\xa9 and \xe2\x82\xac; add tests?\\n\\\"";
    const auto payload = HookPayload::parse(R"({"hook_event_name":"UserPromptSubmit","prompt":")" + prompt + "\"}");
    ASSERT_TRUE(payload.is_object());
    const auto& text = payload["prompt"].get_ref<const std::string&>();
    // Each 47-byte piece holds two escapes of two bytes that read as one.
    EXPECT_EQ(text.size(), prompt.size() / 47 * 45);
    EXPECT_EQ(text.substr(0, 33), "Keep the API stable, \xc3\xa9 and \xe2\x82\xac; ");
    EXPECT_EQ(text.substr(text.size() - 2), "\n\"");
}

TEST(HookPayload, KeepsTheHeadOfALongStringOnACharactersBoundaryAndStillChecksTheRest) {
    struct Case {
        const char* string; // as written in the payload, between its quotes
        std::size_t keep;
        const char* kept;   // nullptr: the payload is refused
    };
    const Case cases[] = {
        {"plain text", 5, "plain"},
        {"plain", 5, "plain"},
        {"a\\nb\\\"c", 3, "a\nb"},
        {"a\\nb\\\"c", 64, "a\nb\"c"},
        {"a\xc3\xa9", 2, "a"},                 // the cut would split the é
        {"a\xc3\xa9", 3, "a\xc3\xa9"},
        {"ab\xe2\x82\xac", 4, "ab"},           // two bytes of the €'s three
        {"\\ud83d\\ude00!", 4, "\xf0\x9f\x98\x80"},
        {"\\ud83d\\ude00!", 3, ""},
        {"plain text then \\q", 5, nullptr}, // a bad escape past the cut
        {"plain text then \xff", 5, nullptr},  // a bad byte past the cut
        {"plain text then\n", 5, nullptr},     // a control byte past the cut
    };
    for (const auto& c : cases) {
        const std::string payload = std::string(R"({"p":")") + c.string + "\"}";
        const auto document = HookPayload::parse(payload, c.keep);
        if (!c.kept) {
            EXPECT_TRUE(document.is_discarded()) << c.string;
            continue;
        }
        ASSERT_TRUE(document.is_object()) << c.string;
        EXPECT_EQ(document["p"].get_ref<const std::string&>(), c.kept) << c.string << " keeping " << c.keep;
    }
    // Member names are strings too.
    EXPECT_EQ(HookPayload::parse(R"({"prompt_text":1})", 6), nlohmann::json::parse(R"({"prompt":1})"));
}

// Past the bound the payload reads as the short scalars of its top level that come before the cut; a session must
// be among them.
TEST(HookPayload, PastItsBoundKeepsTheShortMembersOfItsTopLevel) {
    const std::string prompt(HookPayload::maxBytes, 'x');
    const std::string path(HookPayload::scannedStringBytes + 1, 'p');
    struct Case {
        const char* name;
        std::string payload;
        nlohmann::json read;
    };
    const Case cases[] = {
        {"the session and the event before the prompt",
         "\xEF\xBB\xBF {\"session_id\":\"s\", \"n\":1.5,\"on\":true,\"hook_event_name\":\"UserPromptSubmit\","
         "\"cwd\":\"" + path + "\",\"tools\":[{\"a\":\"]}\"}],\"prompt\":\"" + prompt + "\"}",
         {{"session_id", "s"}, {"n", 1.5}, {"on", true}, {"hook_event_name", "UserPromptSubmit"}}},
        {"a session escaped", R"({"sessionId":"\u0073","prompt":")" + prompt + "\"}", {{"sessionId", "s"}}},
        {"the session after the prompt", R"({"hook_event_name":"Stop","prompt":")" + prompt + R"(","session_id":"s"})",
         nlohmann::json(nlohmann::json::value_t::discarded)},
        {"a session that is no string", R"({"session_id":7,"prompt":")" + prompt + "\"}",
         nlohmann::json(nlohmann::json::value_t::discarded)},
        {"no object", "[\"" + prompt + "\"]", nlohmann::json(nlohmann::json::value_t::discarded)},
    };
    for (const auto& c : cases) {
        std::thread feeder;
        const int input = pipeOf(c.payload, feeder);
        const auto read = HookPayload::read(input);
        ::close(input);
        feeder.join();
        if (c.read.is_discarded())
            EXPECT_TRUE(read.is_discarded()) << c.name;
        else
            EXPECT_EQ(read, c.read) << c.name;
    }
}

TEST(HookPayload, ReadsAtMostItsBoundAndParsesNothingPastIt) {
    {
        std::thread feeder;
        const int input = pipeOf(R"({"hook_event_name":"Stop","session_id":"s"})", feeder);
        EXPECT_EQ(HookPayload::read(input), nlohmann::json::parse(R"({"hook_event_name":"Stop","session_id":"s"})"));
        ::close(input);
        feeder.join();
    }
    {
        // Parsed at the bound, its string kept to keptStringBytes; one byte more is over it, and the rest is read
        // to its end, not left in the pipe.
        std::string atBound = R"({"p":")" + std::string(HookPayload::maxBytes - 8, 'x') + "\"}";
        ASSERT_EQ(atBound.size(), HookPayload::maxBytes);
        std::thread feeder;
        int input = pipeOf(atBound, feeder);
        EXPECT_EQ(HookPayload::read(input)["p"].get_ref<const std::string&>().size(), HookPayload::keptStringBytes);
        ::close(input);
        feeder.join();
        input = pipeOf(" " + atBound + std::string(HookPayload::maxBytes, ' '), feeder);
        EXPECT_TRUE(HookPayload::read(input).is_discarded()) << "no member names a session";
        char byte;
        EXPECT_EQ(::read(input, &byte, 1), 0);
        ::close(input);
        feeder.join();
    }
    {
        // A stream without end stops at maxReadBytes.
        const int zeros = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(zeros, 0);
        EXPECT_TRUE(HookPayload::read(zeros).is_discarded());
        ::close(zeros);
    }
}
