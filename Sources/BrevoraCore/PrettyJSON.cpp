/*
 * Turns a parsed JSON value into indented text by walking it recursively and adding to one output
 * string. Objects and arrays are laid out here, while keys and strings share one escaping helper.
 * A failure anywhere throws out of the whole walk, so a caller gets complete text or none.
 */
#include "BrevoraCore/PrettyJSON.hpp"

#include "BrevoraCore/JSONText.hpp"
#include "BrevoraCore/Support/Error.hpp"

namespace brevora {

namespace {

void appendString(std::string& out, const std::string& text) {
    if (!appendJSONString(out, text)) throw Error("Text that is not UTF-8 cannot be written as JSON");
}

// The caller has already indented the line the value starts on, so only members and the closing
// bracket are indented here: at depth 1, members get four spaces and the bracket two.
void append(std::string& out, const nlohmann::json& value, int depth) {
    const auto indent = [&](int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); };
    if (value.is_object()) {
        // Without this case an empty object would come out as two braces with a blank line between
        // them.
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) out += ",\n";
            first = false;
            indent(depth + 1);
            appendString(out, key);
            out += " : ";
            append(out, member, depth + 1);
        }
        out += '\n';
        indent(depth);
        out += '}';
    } else if (value.is_array()) {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ",\n";
            first = false;
            indent(depth + 1);
            append(out, element, depth + 1);
        }
        out += '\n';
        indent(depth);
        out += ']';
    } else if (value.is_string()) {
        appendString(out, value.get_ref<const std::string&>());
    } else {
        // Numbers, booleans and null need no layout, so the library's compact form serves.
        out += value.dump();
    }
}

} // namespace

std::string prettyJSON(const nlohmann::json& value) {
    std::string out;
    append(out, value, 0);
    return out;
}

} // namespace brevora
