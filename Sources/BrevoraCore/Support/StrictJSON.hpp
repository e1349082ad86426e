#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "BrevoraCore/Support/Error.hpp"
#include "BrevoraCore/Support/NamedEnum.hpp"
#include "BrevoraCore/Support/StringIdentifier.hpp"

// Reading of the library's records: integers refuse fractions and booleans, a missing or null required key fails
// naming the key, a present optional value must be well formed, and an error deep inside a record says where it
// happened ("variants[3].dose.stages[0].mode: ...").
namespace brevora::strict {

// A decoding error that knows the path of the value it is about.
class PathError : public DecodingError {
public:
    PathError(std::string path, std::string reason)
        : DecodingError(path.empty() ? reason : path + ": " + reason), path_(std::move(path)),
          reason_(std::move(reason)) {}
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

// Runs `read` and puts `component` in front of the path of any decoding error it throws.
template <class F>
auto at(std::string_view component, F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const PathError& error) {
        const auto& inner = error.path();
        const bool index = !inner.empty() && inner.front() == '[';
        throw PathError(std::string(component) + (inner.empty() || index ? "" : ".") + inner, error.reason());
    } catch (const DecodingError& error) {
        throw PathError(std::string(component), error.what());
    }
}

std::string describe(const nlohmann::json& json);
// "[3]", the path component of an array element.
std::string indexComponent(std::size_t index);
int integer(const nlohmann::json& json);
double number(const nlohmann::json& json);
bool boolean(const nlohmann::json& json);
std::string string(const nlohmann::json& json);
void requireObject(const nlohmann::json& json, std::string_view typeName);

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <class T>
T value(const nlohmann::json& json) {
    if constexpr (std::is_same_v<T, int>) return integer(json);
    else if constexpr (std::is_same_v<T, double>) return number(json);
    else if constexpr (std::is_same_v<T, bool>) return boolean(json);
    else if constexpr (std::is_same_v<T, std::string>) return string(json);
    else if constexpr (StringIdentifier<T>) return T(string(json));
    else if constexpr (NamedEnum<T>) return decodeEnum<T>(json);
    else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) throw DecodingError("Expected to decode Array but found " + describe(json) + " instead");
        T list;
        list.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i)
            list.push_back(at(indexComponent(i), [&] { return value<typename T::value_type>(json[i]); }));
        return list;
    } else {
        T result;
        from_json(json, result);
        return result;
    }
}

// A key that must be present and not null.
template <class T>
T required(const nlohmann::json& object, std::string_view key) {
    return at(key, [&] {
        const auto it = object.find(key);
        if (it == object.end()) throw DecodingError("No value associated with key " + std::string(key));
        if (it->is_null()) throw DecodingError("Expected a value but found null instead");
        return value<T>(*it);
    });
}

// A key that may be missing or null; a present value must be well formed.
template <class T>
std::optional<T> optional(const nlohmann::json& object, std::string_view key) {
    return at(key, [&]() -> std::optional<T> {
        const auto it = object.find(key);
        if (it == object.end() || it->is_null()) return std::nullopt;
        return value<T>(*it);
    });
}

// An optional list: missing or null reads as empty.
template <class T>
std::vector<T> list(const nlohmann::json& object, std::string_view key) {
    return optional<std::vector<T>>(object, key).value_or(std::vector<T>{});
}

// A nested object that may be missing or null; `read` gets it once it is known to be an object.
template <class F>
auto optionalObject(const nlohmann::json& object, std::string_view key, std::string_view typeName, F&& read)
    -> std::optional<decltype(read(object))> {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    requireObject(*it, typeName);
    return read(*it);
}

// For keys whose damage must not cost the whole record: a present but malformed value reads as absent.
template <class F>
auto lenient(F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

// Writing: identifiers and enumerations as their raw strings, lists element by element, an absent optional as
// no key at all.
template <class J, class T>
J encode(const T& value) {
    if constexpr (StringIdentifier<T>) return J(value.rawValue);
    else if constexpr (NamedEnum<T>) return J(std::string(rawValue(value)));
    else if constexpr (IsVector<T>::value) {
        J array = J::array();
        for (const auto& element : value) array.push_back(encode<J>(element));
        return array;
    } else return J(value);
}

template <class J, class T>
void put(J& object, const char* key, const T& value) {
    object[key] = encode<J>(value);
}

template <class J, class T>
void put(J& object, const char* key, const std::optional<T>& value) {
    if (value) object[key] = encode<J>(*value);
}

// A whole number from a computed double: NaN gives `fallback`, anything beyond the limits of int the nearest limit.
int saturatingInt(double value, int fallback = 0);

} // namespace brevora::strict

// Declares a record's JSON conversions: written with sorted keys, as stored, and read strictly.
#define BREVORA_RECORD_JSON(Type)                          \
    void to_json(nlohmann::json& json, const Type& value); \
    void from_json(const nlohmann::json& json, Type& value);

// Defines the writer from a `template <class J> void write(J&, const Type&)` visible where it is used.
#define BREVORA_RECORD_WRITERS(Type) \
    void to_json(nlohmann::json& json, const Type& value) { write(json, value); }
