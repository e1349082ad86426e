#include "BrevoraCore/Store/UserDefaults.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Store/FileStore.hpp"
#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/JSONInteger.hpp"

namespace brevora {

namespace {

constexpr const char* dateTag = "date";
constexpr const char* dictionaryTag = "dictionary";

// NaN and infinity have no JSON form, so they are refused before anything changes.
void checkStorable(const DefaultsValue& value) {
    const auto& storage = value.storage();
    if (const auto* number = std::get_if<double>(&storage); number && !std::isfinite(*number))
        throw Error("A number that is not finite cannot be stored in user defaults");
    if (const auto* date = std::get_if<Date>(&storage); date && !std::isfinite(date->secondsSinceReference))
        throw Error("A date that is not finite cannot be stored in user defaults");
    if (const auto* array = std::get_if<DefaultsValue::Array>(&storage))
        for (const auto& element : *array) checkStorable(element);
    if (const auto* dictionary = std::get_if<DefaultsValue::Dictionary>(&storage))
        for (const auto& [key, element] : *dictionary) checkStorable(element);
}

nlohmann::json encode(const DefaultsValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Date>) {
                return nlohmann::json{{dateTag, v.secondsSinceReference}};
            } else if constexpr (std::is_same_v<T, DefaultsValue::Array>) {
                auto array = nlohmann::json::array();
                for (const auto& element : v) array.push_back(encode(element));
                return array;
            } else if constexpr (std::is_same_v<T, DefaultsValue::Dictionary>) {
                auto object = nlohmann::json::object();
                for (const auto& [key, element] : v) object[key] = encode(element);
                return nlohmann::json{{dictionaryTag, object}};
            } else {
                return nlohmann::json(v);
            }
        },
        value.storage());
}

std::optional<DefaultsValue> decode(const nlohmann::json& json) {
    switch (json.type()) {
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        if (const auto integer = jsonInt64(json)) return DefaultsValue(*integer);
        return std::nullopt;
    case nlohmann::json::value_t::number_float: return DefaultsValue(json.get<double>());
    case nlohmann::json::value_t::string: return DefaultsValue(json.get<std::string>());
    case nlohmann::json::value_t::boolean: return DefaultsValue(json.get<bool>());
    case nlohmann::json::value_t::array: {
        DefaultsValue::Array array;
        for (const auto& element : json) {
            auto decoded = decode(element);
            if (!decoded) return std::nullopt;
            array.push_back(std::move(*decoded));
        }
        return DefaultsValue(std::move(array));
    }
    case nlohmann::json::value_t::object: {
        if (json.size() != 1) return std::nullopt;
        const auto entry = json.begin();
        const std::string& tag = entry.key();
        const nlohmann::json& inner = entry.value();
        if (tag == dateTag && inner.is_number()) return DefaultsValue(Date{inner.get<double>()});
        if (tag == dictionaryTag && inner.is_object()) {
            DefaultsValue::Dictionary dictionary;
            for (const auto& [key, element] : inner.items()) {
                auto decoded = decode(element);
                if (!decoded) return std::nullopt;
                dictionary.emplace(key, std::move(*decoded));
            }
            return DefaultsValue(std::move(dictionary));
        }
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

void applyTo(std::map<std::string, DefaultsValue>& values, const std::vector<DefaultsChange>& changes) {
    for (const auto& change : changes)
        if (change.value) checkStorable(*change.value);
    for (const auto& change : changes) {
        if (change.value) values.insert_or_assign(change.key, *change.value);
        else values.erase(change.key);
    }
}

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

std::optional<DefaultsValue> InMemoryUserDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void InMemoryUserDefaults::apply(const std::vector<DefaultsChange>& changes) {
    std::lock_guard lock(mutex_);
    applyTo(values_, changes);
}

std::map<std::string, DefaultsValue> InMemoryUserDefaults::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

FileUserDefaults::FileUserDefaults(std::filesystem::path folder, const std::string& suite) {
    if (!isPlainFileName(suite)) throw Error("Not a user-defaults suite name: " + suite);
    path_ = std::move(folder) / (suite + ".json");
    const auto reading = FileStore::readFile(path_);
    using Status = FileStore::FileReading::Status;
    if (reading.status == Status::absent) return;
    if (reading.status == Status::unavailable) {
        unavailable_ = reading.unavailableText(path_);
        lastError_ = unavailable_;
        return;
    }
    const auto json = nlohmann::json::parse(reading.bytes, nullptr, false);
    if (!json.is_object()) {
        keepUnreadable_ = true;
        return;
    }
    for (const auto& [key, stored] : json.items())
        if (auto decoded = decode(stored)) values_.emplace(key, std::move(*decoded));
}

FileUserDefaults FileUserDefaults::standard(const std::filesystem::path& home) {
    return FileUserDefaults(folder(home), standardSuite);
}

std::filesystem::path FileUserDefaults::folder(const std::filesystem::path& home) {
    return home / ".config" / "app.brevora.mac";
}

std::optional<DefaultsValue> FileUserDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void FileUserDefaults::apply(const std::vector<DefaultsChange>& changes) {
    std::lock_guard lock(mutex_);
    applyTo(values_, changes);
    write();
}

std::optional<std::string> FileUserDefaults::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

void FileUserDefaults::write() {
    if (unavailable_) {
        lastError_ = *unavailable_ + "; it is left as it is until it can be read";
        return;
    }
    try {
        FileStore::ensureDirectory(path_.parent_path(), false);
        if (keepUnreadable_) {
            std::filesystem::rename(path_, path_.string() + ".unreadable");
            keepUnreadable_ = false;
        }
        auto json = nlohmann::json::object();
        for (const auto& [key, value] : values_) json[key] = encode(value);
        FileStore::writeAtomically(json.dump(), path_);
        lastError_.reset();
    } catch (const std::exception& error) {
        lastError_ = error.what();
    }
}

} // namespace brevora
