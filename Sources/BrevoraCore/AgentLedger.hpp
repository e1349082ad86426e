#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "BrevoraCore/Agent.hpp"
#include "BrevoraCore/HookEvent.hpp"
#include "BrevoraCore/Store/UserDefaults.hpp"
#include "BrevoraCore/Support/Date.hpp"

namespace brevora {

// What the application remembers per agent across launches, and for Codex enough about where our entries sit
// in its hooks file to tell whether Codex still has to trust them or only has to be used once.
struct AgentLedger {
    // What a connected Codex that has not been heard running our entries still waits for.
    enum class CodexWait { trust, prompt };

    std::set<Agent> connected;
    std::map<Agent, Date> lastPromptAt;
    std::set<Agent> heardFrom;
    std::map<Agent, Date> heardAt;
    // The installer's fingerprint of our entries in Codex's file; "" when none of ours is there.
    std::optional<std::string> codexPlacement;
    // When the placement last changed from one known value to another.
    std::optional<Date> codexEntriesChangedAt;
    // The last placement at which Codex was heard running our entries.
    std::optional<std::string> codexVerifiedPlacement;

    // Recorded whether or not the agent is connected.
    void record(const HookEvent& event, Date at);
    // An absent placement (the file could not be read) changes nothing.
    void noteCodexPlacement(const std::optional<std::string>& placement, Date at);
    void disconnected(Agent agent);
    // Forgets only the prompt times.
    void eraseHistory();

    bool codexVerified() const;
    // Meant only for a connected Codex; `connected` is not consulted.
    std::optional<CodexWait> codexWait() const;

    bool operator==(const AgentLedger&) const = default;

    // The ledger as flat "agents.*" keys of a user-defaults store.
    class Store {
    public:
        static constexpr const char* connectedKey = "agents.connected";
        static constexpr const char* lastPromptKey = "agents.lastPrompt";
        static constexpr const char* heardFromKey = "agents.heardFrom";
        static constexpr const char* heardAtKey = "agents.heardAt";
        static constexpr const char* codexPlacementKey = "agents.codexPlacement";
        static constexpr const char* codexEntriesChangedAtKey = "agents.codexEntriesChangedAt";
        static constexpr const char* codexVerifiedPlacementKey = "agents.codexVerifiedPlacement";

        explicit Store(UserDefaults& defaults) : defaults_(defaults) {}

        // Absent when nothing was ever saved: "agents.connected" is missing or not an array of strings.
        std::optional<AgentLedger> load() const;
        // Writes all seven keys; an absent field removes its key.
        void save(const AgentLedger& ledger);

    private:
        UserDefaults& defaults_;
    };

private:
    void rememberVerifiedPlacement();
};

} // namespace brevora
