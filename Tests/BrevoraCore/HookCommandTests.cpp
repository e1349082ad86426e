/*
 * Runs the hook command without a real process, environment or files: arguments, environment and
 * payload are passed in as values, and the three outside questions are callbacks that count how
 * often they are asked. The command works out which agent is really running, finds the event name
 * and session, and for a prompt asks whether prompts are off and then for the salt. Tests compare
 * the event, the text for standard output and the counts, so a needless lookup fails just like a
 * wrong event. One test crosses every agent with every event name, one covers notifications, and
 * one lists the special cases.
 */
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrevoraCore/Engine/Featurizer/PromptFeaturizer.hpp"
#include "BrevoraCore/HookCommand.hpp"
#include "BrevoraCore/HookEventParser.hpp"
#include "BrevoraCore/HookPayload.hpp"

using namespace brevora;
using Kind = HookEvent::Kind;

namespace {

using Bytes = std::vector<std::uint8_t>;
// Exactly 16 bytes; the cases below show that 15 or 17 bytes leave the event without features.
const Bytes salt16{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
// Compared byte for byte with standard output, so spacing inside the object matters.
const std::string cursorReply = R"({"continue":true})";

// One call of the hook with its surroundings. ownHooks lists the agents whose own file already
// holds our entry, and an empty salt stands for one that could not be had.
struct Invocation {
    std::vector<std::string> arguments;
    Environment environment;
    std::string payload;
    std::set<Agent> ownHooks;
    bool promptsOff;
    std::optional<Bytes> salt;

    // The defaults give the plain situation: no own hooks, prompts on and a usable salt. A case
    // therefore spells out only what differs, up to the last argument it changes.
    Invocation(std::vector<std::string> arguments, Environment environment, std::string payload,
               std::set<Agent> ownHooks = {}, bool promptsOff = false, std::optional<Bytes> salt = salt16)
        : arguments(std::move(arguments)), environment(std::move(environment)), payload(std::move(payload)),
          ownHooks(std::move(ownHooks)), promptsOff(promptsOff), salt(std::move(salt)) {}
};

// The fields are in the order own hook, prompts off, salt, so {0, 1, 0} means that the prompts
// setting was read once and the salt never. The defaulted comparison lets a test check all three
// at once.
struct Calls {
    int hasOwnHook = 0, promptsOff = 0, salt = 0;
    bool operator==(const Calls&) const = default;
};

// The caller passes in a fresh Calls for each run, since the counters only go up.
HookCommand::Outcome run(const Invocation& r, Calls& calls) {
    return HookCommand::run(
        r.arguments, r.environment, HookPayload::parse(r.payload),
        [&](Agent agent) {
            ++calls.hasOwnHook;
            return r.ownHooks.contains(agent);
        },
        [&] {
            ++calls.promptsOff;
            return r.promptsOff;
        },
        [&] {
            ++calls.salt;
            return r.salt;
        });
}

// The expected features come from the real featurizer with the same salt, so these tests check
// that the right prompt and salt reach it, not the numbers it computes.
HookEvent withFeatures(HookEvent event, const std::string& prompt) {
    event.f = PromptFeaturizer::features(prompt, salt16);
    return event;
}

// The extra text goes in just before the closing brace and so must begin with a comma. Nothing is
// escaped, so the name must not contain quotes or backslashes.
std::string payload(const std::string& name, const std::string& more = "") {
    return R"({"hook_event_name":")" + name + R"(","session_id":"s1")" + more + "}";
}

} // namespace

// Every agent against every event name any agent knows, plus near misses.
TEST(HookCommand, EventTableOfEveryAgent) {
    // Only the names listed under an agent may give an event for it; any other name must give
    // none. Copilot and Grok accept several spellings of the same event, while Cursor knows just
    // three names.
    const std::map<Agent, std::map<std::string, Kind>> table{
        {Agent::claude,
         {{"UserPromptSubmit", Kind::promptSubmitted}, {"Stop", Kind::stopped}, {"StopFailure", Kind::stopped},
          {"Interrupt", Kind::stopped}, {"PermissionRequest", Kind::needsInput}, {"Elicitation", Kind::needsInput},
          {"Notification", Kind::needsInput}, {"SessionEnd", Kind::sessionEnded}}},
        {Agent::codex,
         {{"UserPromptSubmit", Kind::promptSubmitted}, {"Stop", Kind::stopped}, {"Interrupt", Kind::stopped},
          {"PermissionRequest", Kind::needsInput}, {"SessionEnd", Kind::sessionEnded}}},
        {Agent::cursor,
         {{"beforeSubmitPrompt", Kind::promptSubmitted}, {"stop", Kind::stopped}, {"sessionEnd", Kind::sessionEnded}}},
        {Agent::copilot,
         {{"userPromptSubmitted", Kind::promptSubmitted}, {"UserPromptSubmit", Kind::promptSubmitted},
          {"agentStop", Kind::stopped}, {"Stop", Kind::stopped}, {"errorOccurred", Kind::stopped},
          {"PermissionRequest", Kind::needsInput}, {"notification", Kind::needsInput},
          {"Notification", Kind::needsInput}, {"sessionEnd", Kind::sessionEnded}, {"SessionEnd", Kind::sessionEnded}}},
        {Agent::grok,
         {{"UserPromptSubmit", Kind::promptSubmitted}, {"user_prompt_submit", Kind::promptSubmitted},
          {"Stop", Kind::stopped}, {"StopFailure", Kind::stopped}, {"StopCancelled", Kind::stopped},
          {"stop", Kind::stopped}, {"stop_failure", Kind::stopped}, {"stop_cancelled", Kind::stopped},
          {"Notification", Kind::needsInput}, {"notification", Kind::needsInput}, {"SessionEnd", Kind::sessionEnded},
          {"session_end", Kind::sessionEnded}}},
    };
    // Copilot's "permissionRequest" runs for tool calls its own rules approve, so it names no event.
    std::set<std::string> names{"userpromptsubmit", " Stop", "Stop ", "STOP", "PreToolUse", "", "permissionRequest"};
    // Pooling the names of all agents means that each agent is also tried with the names of the
    // others.
    for (const auto& [agent, events] : table)
        for (const auto& [name, kind] : events) names.insert(name);

    for (const auto& [agent, events] : table)
        for (const auto& name : names) {
            Calls calls;
            // The payload has a notification type that counts, so the notification names give an
            // event. Prompts are off, which keeps features out of the expected events.
            const Invocation r{{std::string(rawValue(agent))},
                        {},
                        payload(name, R"(,"notification_type":"permission_prompt","prompt":"hi")"),
                        {},
                        true};
            const auto outcome = run(r, calls);
            const auto found = events.find(name);
            // A name missing from the agent's table must give no event at all, rather than an
            // event of some default kind.
            const auto expected = found == events.end() ? std::nullopt
                                                        : std::optional(HookEvent(agent, "s1", found->second));
            EXPECT_EQ(outcome.event, expected) << rawValue(agent) << " " << name;
            // Only Cursor expects a reply, and only to a prompt; everything else must leave
            // standard output empty.
            const bool prompt = expected && expected->kind == Kind::promptSubmitted;
            EXPECT_EQ(outcome.standardOutput, prompt && agent == Agent::cursor ? cursorReply : "");
            // The environment is empty, so the agent is the one named by the argument and its own
            // hook is never asked about. The prompts setting is read for prompt events alone, and
            // being off it ends the matter before the salt.
            EXPECT_EQ(calls, (Calls{0, prompt ? 1 : 0, 0})) << rawValue(agent) << " " << name;
        }
}

TEST(HookCommand, NotificationsCountOnlyWhenTheAgentWaitsForTheUser) {
    struct Case {
        std::string more;
        bool needsInput;
    };
    // The type may come under any of three keys and is compared with its letter case. An idle
    // notice or a missing type gives no event, because the agent is not waiting for an answer.
    const Case cases[] = {
        {R"(,"notification_type":"permission_prompt")", true},
        {R"(,"notification_type":"elicitation_dialog")", true},
        {R"(,"notificationType":"elicitation_url_dialog")", true},
        {R"(,"type":"agent_needs_input")", true},
        {R"(,"notification_type":"idle_prompt")", false},
        {R"(,"notification_type":"Permission_prompt")", false},
        {"", false},
        // A key of the wrong type counts as absent, and the next source decides.
        {R"(,"notification_type":7,"type":"permission_prompt")", true},
        // The first string found decides, even when a later key would have matched.
        {R"(,"notification_type":"idle_prompt","type":"permission_prompt")", false},
    };
    // These are the agents whose tables contain a notification event, with both spellings for
    // Grok. The first element is a full pair so that the type of the list can be deduced; the
    // others may then be plain braces.
    for (const auto& [agent, name] : {std::pair{Agent::claude, "Notification"}, {Agent::copilot, "notification"},
                                      {Agent::grok, "Notification"}, {Agent::grok, "notification"}})
        for (const auto& [more, needsInput] : cases) {
            Calls calls;
            const auto outcome = run({{std::string(rawValue(agent))}, {}, payload(name, more)}, calls);
            const auto expected = needsInput ? std::optional(HookEvent(agent, "s1", Kind::needsInput)) : std::nullopt;
            EXPECT_EQ(outcome.event, expected) << rawValue(agent) << more;
        }
}

TEST(HookCommand, CasesOfRoutingFeaturesAndReply) {
    // This payload names its session by conversation_id and the next one by session_id, so the
    // expected events carry c9 and s1.
    const std::string cursorPrompt = R"({"hook_event_name":"beforeSubmitPrompt","conversation_id":"c9","prompt":"fix it"})";
    const std::string claudePrompt = R"({"hook_event_name":"UserPromptSubmit","session_id":"s1","prompt":"why?"})";
    // Codex submits a prompt like this by itself. It is skipped only when the text starts with the
    // heading and also contains the phrase, so a leading blank or the heading alone makes it count
    // as the user's prompt.
    const std::string overview = "# Overview\nHere are suggestions for what this user can do with Codex today.";
    // These variables tell which program is running the hook, and they override the agent named in
    // the arguments: Cursor and Grok can both run the entry written for Claude Code.
    const Environment inCursor{{"CURSOR_VERSION", ""}};
    const Environment inGrok{{"GROK_HOOK_EVENT", "x"}};
    // The fields follow the order in which a case is read: the input, then the three things it
    // must produce.
    struct Case {
        const char* name;
        Invocation invocation;
        std::optional<HookEvent> event;
        std::string standardOutput;
        Calls calls;
    };
    // The own-hook question comes up only when the running program differs from the argument. If
    // that program has our entry too, the event is dropped so it is not counted twice, yet Cursor
    // still gets its reply. Otherwise the program's own table is tried first and then the
    // argument's: Grok lacks PermissionRequest, but Claude's table turns it into needsInput. With
    // both variables set, Grok wins, and beforeSubmitPrompt is in neither table, so no event
    // results.
    const Case cases[] = {
        {"no arguments", {{}, inCursor, cursorPrompt}, {}, "", {}},
        {"agent in another letter case", {{"Cursor"}, {}, cursorPrompt}, {}, "", {}},
        {"unknown agent", {{"gemini"}, {}, claudePrompt}, {}, "", {}},
        {"prompt with features", {{"claude"}, {}, claudePrompt},
         withFeatures(HookEvent(Agent::claude, "s1", Kind::promptSubmitted), "why?"), "", {0, 1, 1}},
        {"prompts off", {{"claude"}, {}, claudePrompt, {}, true},
         HookEvent(Agent::claude, "s1", Kind::promptSubmitted), "", {0, 1, 0}},
        {"salt of 15 bytes", {{"claude"}, {}, claudePrompt, {}, false, Bytes(15, 's')},
         HookEvent(Agent::claude, "s1", Kind::promptSubmitted), "", {0, 1, 1}},
        {"salt of 17 bytes", {{"claude"}, {}, claudePrompt, {}, false, Bytes(17, 's')},
         HookEvent(Agent::claude, "s1", Kind::promptSubmitted), "", {0, 1, 1}},
        {"no salt", {{"claude"}, {}, claudePrompt, {}, false, std::nullopt},
         HookEvent(Agent::claude, "s1", Kind::promptSubmitted), "", {0, 1, 1}},
        {"prompt not a string", {{"claude"}, {}, R"({"hook_event_name":"UserPromptSubmit","prompt":5})"},
         HookEvent(Agent::claude, "default", Kind::promptSubmitted), "", {0, 1, 1}},
        {"stop reads neither marker nor salt", {{"claude"}, {}, payload("Stop")},
         HookEvent(Agent::claude, "s1", Kind::stopped), "", {}},
        {"cursor's own prompt", {{"cursor"}, {}, cursorPrompt},
         withFeatures(HookEvent(Agent::cursor, "c9", Kind::promptSubmitted), "fix it"), cursorReply, {0, 1, 1}},
        {"cursor's stop", {{"cursor"}, {}, payload("stop")}, HookEvent(Agent::cursor, "s1", Kind::stopped), "", {}},
        {"cursor runs claude's entry while its own file is ours", {{"claude"}, inCursor, cursorPrompt, {Agent::cursor}},
         {}, cursorReply, {1, 0, 0}},
        {"cursor runs claude's entry, parsed with cursor's table", {{"claude"}, inCursor, cursorPrompt},
         withFeatures(HookEvent(Agent::cursor, "c9", Kind::promptSubmitted), "fix it"), cursorReply, {1, 1, 1}},
        {"cursor runs claude's entry, parsed with claude's table", {{"claude"}, inCursor, claudePrompt},
         withFeatures(HookEvent(Agent::cursor, "s1", Kind::promptSubmitted), "why?"), cursorReply, {1, 1, 1}},
        {"cursor_version in the payload, even null",
         {{"claude"}, {}, R"({"cursor_version":null,"hook_event_name":"stop","session_id":"s"})"},
         HookEvent(Agent::cursor, "s", Kind::stopped), "", {1, 0, 0}},
        {"the reply ignores the event-name argument", {{"cursor", "beforeSubmitPrompt"}, {}, "{}", {}, true},
         HookEvent(Agent::cursor, "default", Kind::promptSubmitted), "", {0, 1, 0}},
        {"grok and cursor both: grok", {{"claude"}, {{"GROK_HOOK_EVENT", ""}, {"CURSOR_VERSION", "1"}}, cursorPrompt},
         {}, "", {1, 0, 0}},
        {"grok runs claude's entry with a name only claude knows", {{"claude"}, inGrok, payload("PermissionRequest")},
         HookEvent(Agent::grok, "s1", Kind::needsInput), "", {1, 0, 0}},
        {"grok runs its own entry", {{"grok"}, inGrok, payload("stop_cancelled"), {Agent::grok}},
         HookEvent(Agent::grok, "s1", Kind::stopped), "", {}},
        {"copilot: the name from the command line", {{"copilot", "sessionEnd"}, {}, R"({"sessionId":"cp"})"},
         HookEvent(Agent::copilot, "cp", Kind::sessionEnded), "", {}},
        {"copilot: the payload's name wins", {{"copilot", "sessionEnd", "extra"}, {}, R"({"hookEventName":"agentStop"})"},
         HookEvent(Agent::copilot, "default", Kind::stopped), "", {}},
        {"an event name of the wrong type is skipped", {{"copilot", "agentStop"}, {}, R"({"hook_event_name":3})"},
         HookEvent(Agent::copilot, "default", Kind::stopped), "", {}},
        {"a session of the wrong type is skipped",
         {{"claude"}, {}, R"({"hook_event_name":"Stop","session_id":1,"conversation_id":"c"})"},
         HookEvent(Agent::claude, "c", Kind::stopped), "", {}},
        {"no session at all", {{"claude"}, {}, R"({"hook_event_name":"Stop","session_id":null})"},
         HookEvent(Agent::claude, "default", Kind::stopped), "", {}},
        {"a long session is cut", {{"claude"}, {}, R"({"hook_event_name":"Stop","session_id":")" + std::string(200, 'z') + "\"}"},
         HookEvent(Agent::claude, std::string(128, 'z'), Kind::stopped), "", {}},
        {"codex's own task", {{"codex"}, {}, nlohmann::json{{"hook_event_name", "UserPromptSubmit"}, {"prompt", overview}}.dump()},
         {}, "", {}},
        {"codex's task text with a blank first",
         {{"codex"}, {}, nlohmann::json{{"hook_event_name", "UserPromptSubmit"}, {"prompt", " " + overview}}.dump(), {}, true},
         HookEvent(Agent::codex, "default", Kind::promptSubmitted), "", {0, 1, 0}},
        {"codex's heading without the phrase",
         {{"codex"}, {}, R"({"hook_event_name":"UserPromptSubmit","prompt":"# Overview of my code"})", {}, true},
         HookEvent(Agent::codex, "default", Kind::promptSubmitted), "", {0, 1, 0}},
        {"codex's task text goes through claude's table", {{"claude"}, {}, nlohmann::json{{"hook_event_name", "UserPromptSubmit"}, {"prompt", overview}}.dump(), {}, true},
         HookEvent(Agent::claude, "default", Kind::promptSubmitted), "", {0, 1, 0}},
        {"an array", {{"cursor"}, {}, "[" + cursorPrompt + "]"}, {}, "", {}},
        {"garbage", {{"cursor"}, {}, "\x01{not json"}, {}, "", {}},
        {"empty input", {{"claude"}, {}, ""}, {}, "", {}},
    };
    // Among the later rows, the payload's event name beats the one on the command line, a value of
    // the wrong type is passed over for the next source, a missing session becomes "default", and
    // a session of 200 characters is cut to 128.
    for (const auto& c : cases) {
        Calls calls;
        const auto outcome = run(c.invocation, calls);
        EXPECT_EQ(outcome.event, c.event) << c.name;
        // The reply follows the event name in the payload, not the one in the arguments: with the
        // payload {} and beforeSubmitPrompt on the command line there is an event but no reply.
        EXPECT_EQ(outcome.standardOutput, c.standardOutput) << c.name;
        // The counts show how far a run got. A stop gives no calls at all, while a prompt that is
        // not a string still gives {0, 1, 1}, because the salt is fetched even though no features
        // come of it.
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}
