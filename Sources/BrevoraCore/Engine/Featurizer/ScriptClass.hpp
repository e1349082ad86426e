#pragma once

#include <optional>

namespace brevora {

// How a script separates words: by spaces, or not at all (counted by characters, each worth `tenths`).
enum class ScriptClass : int { spaced = 0, ideograph = 1, kana = 2, southeastAsian = 3 };

constexpr int tenths(ScriptClass script) {
    switch (script) {
    case ScriptClass::spaced: return 10;
    case ScriptClass::ideograph: return 6;
    case ScriptClass::kana: return 3;
    case ScriptClass::southeastAsian: return 3;
    }
    return 0;
}

constexpr std::optional<ScriptClass> scriptClassFromRaw(int raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<ScriptClass>(raw);
}

} // namespace brevora
