#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/Store/JSONFileStore.hpp"
#include "BrevoraCore/Store/PromptSalt.hpp"

namespace brevora {

struct EngineState;
struct AnalyticsEnvelope;

// The names of the support folder's files, their stores, and the few file operations that are not a store's
// load or save. A plain value: both programs build the same layout; the hook tool only reads the salt and
// tests the prompts-off marker, which create nothing.
class FileLayout {
public:
    static constexpr std::size_t saltLength = promptSaltLength;
    using Salt = PromptSalt;

    struct SaltReading {
        Salt salt;
        bool isNew = false;
        // What stood in the salt's place, when the new salt replaced something: "no regular file", "too large
        // for a salt" or "not a salt's length".
        std::optional<std::string> replaced;
        friend bool operator==(const SaltReading&, const SaltReading&) = default;
    };

    explicit FileLayout(std::filesystem::path root) : root_(std::move(root)) {}

    // The layout at the current user's support folder; absent when the user has no home folder.
    static std::optional<FileLayout> standard();

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path state() const { return root_ / "state.json"; }
    std::filesystem::path timing() const { return root_ / "Timing"; }
    std::filesystem::path prompts() const { return timing() / "prompts.json"; }
    std::filesystem::path salt() const { return timing() / "salt"; }
    std::filesystem::path promptsOff() const { return timing() / "prompts-off"; }
    std::filesystem::path analyticsQueue() const { return root_ / "analytics-queue.json"; }

    // The longest file each store reads, well above the most it holds; a longer one is damaged. The engine state
    // grows with the exercise log, a few hundred bytes a presentation: ten years at the highest fixed pace, ten a
    // day on every day, come to about 24 MB. A full prompt log, 800 records with their sketches, is under 1 MB;
    // a full analytics queue, 1,000 events, about 1 MB.
    static constexpr std::uintmax_t stateCeiling = 64 * 1024 * 1024;
    static constexpr std::uintmax_t promptsCeiling = 8 * 1024 * 1024;
    static constexpr std::uintmax_t analyticsQueueCeiling = 8 * 1024 * 1024;

    // An unreadable engine state is kept aside; an unreadable prompt log or queue is deleted.
    JSONFileStore<EngineState> stateStore() const { return {state(), 1, false, true, stateCeiling}; }
    template <typename Value>
    JSONFileStore<Value> promptStore(std::int64_t schemaVersion) const {
        return {prompts(), schemaVersion, true, false, promptsCeiling};
    }
    JSONFileStore<std::vector<AnalyticsEnvelope>> analyticsQueueStore() const {
        return {analyticsQueue(), 1, false, false, analyticsQueueCeiling};
    }

    // The support folder and "Timing", owner-only, "Timing" excluded from backups.
    void prepare() const;

    // Exactly 16 bytes, or absent; never fails, creates nothing.
    std::optional<Salt> readSalt() const;
    // The salt, or a new one when there is none or it is damaged. Throws the folder and write errors, and
    // when a salt is there but could not be read now: it is then left as it is.
    SaltReading readOrCreateSalt() const;
    // A new secure random salt, already written.
    Salt makeSalt() const;

    // Whether the user turned the use of prompt text off; never fails.
    bool arePromptsOff() const;
    void setPromptsOff(bool off) const;

    void removePromptRingCopies() const;
    // Leftovers of interrupted writes of "state.json", "analytics-queue.json", "prompts.json", "salt" and
    // "prompts-off"; then the prompt log's corrupt copies. For the start of a run, before its first write.
    void removeTemporaryFiles() const;
    // The engine state, the prompt log, their corrupt copies and leftovers, and a new salt; the prompts-off
    // marker and the analytics queue stay. The first error stops it; what is done stays done.
    void eraseHistory() const;

    friend bool operator==(const FileLayout&, const FileLayout&) = default;

private:
    std::filesystem::path root_;
};

} // namespace brevora
