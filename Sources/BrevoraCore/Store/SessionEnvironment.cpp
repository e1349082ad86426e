/*
 * Builds a variable map by layering environment.d files over a process's own variables. Files are
 * first gathered by name across the folders, then read in name order, and each assignment goes
 * into the same map that later expansions look names up in. Within a line, the value is unquoted
 * and then expanded before it is stored. The process's values are put back at the end, so files
 * can add variables but not change the ones it already has.
 */
#include "BrevoraCore/Store/SessionEnvironment.hpp"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "BrevoraCore/Store/FileStore.hpp"

// POSIX leaves this declaration to the program; it stands outside the namespace to name the C
// library's variable.
extern char** environ;

namespace brevora {

namespace fs = std::filesystem;

namespace {

// Plain ASCII ranges, so the answer doesn't depend on the locale as isalpha's would.
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

bool isName(std::string_view text) {
    return !text.empty() && isNameStart(text[0]) && std::all_of(text.begin(), text.end(), isNameChar);
}

std::string lookUp(const SessionEnvironment::Variables& variables, const std::string& name) {
    const auto found = variables.find(name);
    return found == variables.end() ? std::string() : found->second;
}

// "$NAME", "${NAME}", "${NAME:-default}", "${NAME:+other}"; any other "$" stays as it is.
std::string expanded(std::string_view value, const SessionEnvironment::Variables& variables) {
    // Text put in for a reference is not scanned again, so a value that itself holds "$" cannot
    // set off further expansion.
    std::string out;
    for (std::size_t i = 0; i < value.size();) {
        if (value[i] != '$' || i + 1 == value.size()) {
            out += value[i++];
            continue;
        }
        if (value[i + 1] == '{') {
            const auto close = value.find('}', i + 2);
            // With no closing brace the rest of the value is copied as it stands.
            if (close == std::string_view::npos) {
                out += value.substr(i);
                break;
            }
            const std::string_view inner = value.substr(i + 2, close - i - 2);
            const auto colon = inner.find(':');
            const std::string name(inner.substr(0, colon));
            // An unset variable reads as empty, so ":-" and ":+" treat unset and empty alike. For
            // "${A:-b}" the colon is at 1 of "A:-b", and the default starts two characters after
            // it, at "b".
            const std::string current = lookUp(variables, name);
            if (colon == std::string_view::npos) {
                out += current;
            } else if (inner.substr(colon).starts_with(":-")) {
                out += current.empty() ? std::string(inner.substr(colon + 2)) : current;
            } else if (inner.substr(colon).starts_with(":+")) {
                if (!current.empty()) out += inner.substr(colon + 2);
            }
            i = close + 1;
            continue;
        }
        std::size_t end = i + 1;
        while (end < value.size() && isNameChar(value[end])) ++end;
        // "$5" fails here because a name cannot start with a digit: only the "$" is copied, and
        // the "5" follows as ordinary text. In "$A-b" the name ends before the "-".
        if (end == i + 1 || !isNameStart(value[i + 1])) {
            out += value[i++];
            continue;
        }
        out += lookUp(variables, std::string(value.substr(i + 1, end - i - 1)));
        i = end;
    }
    return out;
}

// A value as the line gives it: quotes taken off, backslash escapes resolved, unquoted trailing blanks dropped.
std::string unquoted(std::string_view text) {
    std::string out;
    std::size_t keep = 0; // the length up to the last character that is not unquoted white space
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'') {
            const auto close = text.find('\'', i + 1);
            // An unclosed single quote takes everything to the end of the text.
            out += text.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1);
            keep = out.size();
            if (close == std::string_view::npos) break;
            i = close;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Inside double quotes a backslash escapes only these four characters; before any
                // other it stays, so "a\n" keeps both the backslash and the n.
                if (text[i] == '\\' && i + 1 < text.size() && std::string_view("\"\\`$").find(text[i + 1]) != std::string_view::npos)
                    ++i;
                out += text[i];
            }
            keep = out.size();
        } else if (c == '\\' && i + 1 < text.size()) {
            out += text[++i];
            keep = out.size();
        } else {
            out += c;
            if (c != ' ' && c != '\t') keep = out.size();
        }
    }
    // Blanks after the last kept character go, while quoted or escaped ones stay: "a " followed by
    // two bare blanks comes out as the letter and one blank.
    out.resize(keep);
    return out;
}

void assignFrom(std::string_view text, SessionEnvironment::Variables& variables) {
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        // On a line of blanks the search gives npos, which min turns into the full length, leaving
        // an empty line to skip.
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view name = line.substr(0, equals);
        // If nothing but blanks precedes the "=", npos + 1 wraps to 0 and the whole name is
        // removed; isName then rejects it.
        name.remove_suffix(name.size() - (name.find_last_not_of(" \t") + 1));
        if (!isName(name)) continue;
        std::string_view value = line.substr(equals + 1);
        value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
        // Stored at once, so after A=1 a line B=$A gives 1, and A=$A:2 extends the earlier value
        // to 1:2.
        variables[std::string(name)] = expanded(unquoted(value), variables);
    }
}

} // namespace

std::vector<fs::path> SessionEnvironment::folders(const Variables& process, const fs::path& home) {
    const auto configured = process.find("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is passed over, as neither makes an absolute path.
    const fs::path config = configured != process.end() && fs::path(configured->second).is_absolute()
                                ? fs::path(configured->second)
                                : home / ".config";
    return {config / "environment.d", "/etc/environment.d", "/run/environment.d", "/usr/local/lib/environment.d",
            "/usr/lib/environment.d"};
}

SessionEnvironment::Variables SessionEnvironment::read(const Variables& process, const std::vector<fs::path>& folders) {
    // By name: the first folder holding a name gives its file.
    std::map<std::string, fs::path> files;
    for (const auto& folder : folders) {
        std::error_code error;
        // A folder that is missing or can't be opened sets the error and adds no files; the other
        // folders are still listed.
        for (fs::directory_iterator item(folder, error), end; !error && item != end; item.increment(error)) {
            const std::string name = item->path().filename().string();
            // emplace keeps the first path for a name, before any file is read. An empty 10-a.conf
            // in an earlier folder therefore hides a filled one further down.
            if (name.ends_with(".conf")) files.emplace(name, item->path());
        }
    }
    Variables session = process;
    for (const auto& [name, file] : files) {
        const auto reading = FileStore::readFile(file);
        if (reading.status == FileStore::FileReading::Status::read) assignFrom(reading.bytes, session);
    }
    // Done last, so expansions see what the files set. With PATH=/bin in the process, a file's
    // PATH=/opt:$PATH followed by X=$PATH leaves X as /opt:/bin, while PATH returns to /bin.
    for (const auto& [name, value] : process) session[name] = value;
    return session;
}

SessionEnvironment::Variables SessionEnvironment::ofProcess() {
    Variables variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        // Split at the first "=", so "A=b=c" gives A the value "b=c". Where a name occurs twice,
        // emplace keeps the first entry.
        if (equals != std::string_view::npos)
            variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return variables;
}

SessionEnvironment::Variables SessionEnvironment::current(const fs::path& home) {
    const auto process = ofProcess();
    return read(process, folders(process, home));
}

} // namespace brevora
