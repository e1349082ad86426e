#include <gtest/gtest.h>

#include "BrevoraCore/HookEventParser.hpp"

using namespace brevora;

TEST(HookEventParser, PromptIsTheStringUnderPrompt) {
    EXPECT_EQ(HookEventParser::prompt(R"({"prompt":"a\nb/é"})"), "a\nb/é");
    EXPECT_EQ(HookEventParser::prompt(R"({"prompt":""})"), "");
    EXPECT_EQ(HookEventParser::prompt(R"({"prompt":1})"), std::nullopt);
    EXPECT_EQ(HookEventParser::prompt(R"({"text":"a"})"), std::nullopt);
    EXPECT_EQ(HookEventParser::prompt(R"([{"prompt":"a"}])"), std::nullopt);
    EXPECT_EQ(HookEventParser::prompt("{\"prompt\":\"a\""), std::nullopt);
}
