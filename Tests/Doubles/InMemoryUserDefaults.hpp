/*
 * Implements the defaults interface over a map guarded by one mutex. Readers get copies, and a
 * list of changes is applied under a single lock, so no reader sees it half done.
 */
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BrevoraCore/Store/UserDefaults.hpp"

namespace brevora {

// Held in memory only; refuses what every store refuses.
class InMemoryUserDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> value(const std::string& key) const override {
        std::lock_guard lock(mutex_);
        const auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void apply(const std::vector<DefaultsChange>& changes) override {
        std::lock_guard lock(mutex_);
        applyChanges(values_, changes);
    }
    // The copy is made under the lock, so later changes do not alter it.
    std::map<std::string, DefaultsValue> snapshot() const {
        std::lock_guard lock(mutex_);
        return values_;
    }

private:
    // Mutable, because the const readers must lock it too.
    mutable std::mutex mutex_;
    std::map<std::string, DefaultsValue> values_;
};

} // namespace brevora
