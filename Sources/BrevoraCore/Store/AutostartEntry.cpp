/*
 * Writes the login entry and reads it back to tell whether it would start a program that exists.
 * Writing quotes the program path, then escapes it as a desktop-entry string. Reading undoes those
 * layers in reverse, string escapes, then percent codes, then quotes, so a change to one side
 * needs its match on the other. The status and stale checks read the file anew and act on the
 * parsed fields.
 */
#include "BrevoraCore/Store/AutostartEntry.hpp"

#include <cerrno>
#include <cstdlib>

#include <sys/stat.h>

#include "BrevoraCore/Store/FileStore.hpp"

namespace brevora {

namespace {

constexpr std::string_view whitespace = " \t";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(whitespace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(whitespace) - first + 1);
}

// Booleans as desktop-entry readers take them.
bool isTrue(std::string_view value) { return value == "true" || value == "1"; }
// Not the opposite of isTrue: a value such as "yes" is neither, and leaves the entry neither
// hidden nor disabled.
bool isFalse(std::string_view value) { return value == "false" || value == "0"; }

// The escapes of a string value, undone before the command line is split.
std::string unescapedValue(std::string_view value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (const char next = value[++i]) {
        case 's': result += ' '; break;
        case 'n': result += '\n'; break;
        case 't': result += '\t'; break;
        case 'r': result += '\r'; break;
        case '\\': result += '\\'; break;
        // An unknown escape keeps its backslash, so a shell escape such as \" reaches
        // firstArgument intact.
        default: result += '\\'; result += next; break;
        }
    }
    return result;
}

// Field codes expand before the line is split: "%%" is a percent sign, and the others name files, URLs and
// the icon, of which a login start has none.
std::string withoutFieldCodes(std::string_view line) {
    std::string result;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A percent sign at the very end has no code to form and is kept. "run %U" becomes "run ",
        // and "5%%" becomes "5%".
        if (line[i] != '%' || i + 1 == line.size()) {
            result += line[i];
        } else if (line[++i] == '%') {
            result += '%';
        }
    }
    return result;
}

// The command line's first argument, split as a shell splits it; none when the line is empty or a quote is
// left open.
std::optional<std::string> firstArgument(std::string_view line) {
    constexpr std::string_view separators = " \t\n";
    std::size_t i = line.find_first_not_of(separators);
    if (i == std::string_view::npos) return std::nullopt;
    std::string argument;
    // Quoted and plain pieces join until an unquoted separator: /opt/"my app"/run gives /opt/my
    // app/run. The rest of the line is not looked at, so a quote left open there goes unnoticed.
    for (; i < line.size() && separators.find(line[i]) == std::string_view::npos; ++i) {
        const char c = line[i];
        if (c == '\'') {
            const auto close = line.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            argument += line.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == line.size()) return std::nullopt;
                if (line[i] == '"') break;
                // Inside double quotes a backslash escapes only these five characters and
                // otherwise stays; before a newline both vanish, joining the lines.
                if (line[i] == '\\' && i + 1 < line.size() &&
                    std::string_view("\"`$\\\n").find(line[i + 1]) != std::string_view::npos) {
                    if (line[++i] != '\n') argument += line[i];
                } else {
                    argument += line[i];
                }
            }
        } else if (c == '\\') {
            if (++i == line.size()) return std::nullopt;
            if (line[i] != '\n') argument += line[i];
        } else {
            argument += c;
        }
    }
    return argument;
}

bool isFile(const std::string& program) {
    // A relative name is refused, since stat would look it up from this process's working folder.
    // stat follows links, so a link to a regular file counts and a folder does not.
    struct stat status {};
    return !program.empty() && program.front() == '/' && ::stat(program.c_str(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

// Gone, not merely unreadable: a path we may not look into is left to the user.
bool isGone(const std::string& program) {
    struct stat status {};
    return !program.empty() && program.front() == '/' && ::stat(program.c_str(), &status) != 0 &&
           (errno == ENOENT || errno == ENOTDIR);
}

} // namespace

std::filesystem::path AutostartEntry::location(const std::filesystem::path& home, const char* xdgConfigHome) {
    // An unset variable arrives as null, which a path cannot be built from. A relative value is
    // ignored in favour of .config.
    const std::filesystem::path configured = xdgConfigHome ? xdgConfigHome : "";
    const auto config = configured.is_absolute() ? configured : home / ".config";
    return config / "autostart" / fileName;
}

AutostartEntry AutostartEntry::forUser(const std::filesystem::path& home) {
    return AutostartEntry(location(home, std::getenv("XDG_CONFIG_HOME")));
}

void AutostartEntry::write(const std::filesystem::path& program) const {
    FileStore::createFolders(file_.parent_path(), 0700);
    FileStore::writeAtomically(contents(program), file_, 0644);
}

void AutostartEntry::remove() const { FileStore::removeIfPresent(file_); }

bool AutostartEntry::removeIfStale() const {
    const auto reading = FileStore::readFile(file_);
    if (reading.status != FileStore::FileReading::Status::read) return false;
    const auto program = read(reading.bytes).program;
    if (!program || !isGone(*program)) return false;
    remove();
    return true;
}

LoginItemStatus AutostartEntry::status() const {
    const auto reading = FileStore::readFile(file_);
    if (reading.status != FileStore::FileReading::Status::read) return LoginItemStatus::notRegistered;
    const auto fields = read(reading.bytes);
    // The switches are tested before the program, so a disabled entry whose program is missing
    // reports notRegistered, not notFound.
    if (fields.hidden || fields.disabled) return LoginItemStatus::notRegistered;
    return fields.program && isFile(*fields.program) ? LoginItemStatus::enabled : LoginItemStatus::notFound;
}

// The new text carries no Hidden line and says enabled, so writing it over an entry the user
// switched off turns it on again.
std::string AutostartEntry::contents(const std::filesystem::path& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Brevora\n"
           "Exec=" + execArgument(program.native()) + "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

// For /opt/a$b 5% the quoting gives "/opt/a\$b 5%%" and the string escapes then give "/opt/a\\$b
// 5%%". Reading takes them off in turn and ends with the original path.
std::string AutostartEntry::execArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';
    }
    quoted += '"';
    // The string escapes apply to the whole value, on top of the quoting.
    std::string value;
    for (const char c : quoted) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        // A raw newline would end the Exec line in the file and cut the value short.
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c; break;
        }
    }
    return value;
}

// When a key repeats, the last one counts, even an Exec whose open quote leaves no program.
AutostartEntry::Fields AutostartEntry::read(std::string_view text) {
    Fields fields;
    bool inMainGroup = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Each header decides afresh, so an Exec under another group, such as an action's, is
            // passed over.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        // Only the first equals sign splits, so a value may contain more.
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) continue;
        const auto key = trimmed(line.substr(0, equals));
        const auto value = trimmed(line.substr(equals + 1));
        if (key == "Hidden") {
            fields.hidden = isTrue(value);
        } else if (key == "X-GNOME-Autostart-enabled") {
            fields.disabled = isFalse(value);
        } else if (key == "Exec") {
            fields.program = firstArgument(withoutFieldCodes(unescapedValue(value)));
        }
    }
    return fields;
}

} // namespace brevora
