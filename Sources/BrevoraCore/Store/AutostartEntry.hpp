#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "BrevoraCore/Store/LoginItemStatus.hpp"

namespace brevora {

// The desktop's autostart entry that opens the application at login: one desktop-entry file in the user's
// autostart folder. Operating-system facts are read afresh on every call; nothing is cached.
class AutostartEntry {
public:
    static constexpr std::string_view fileName = "app.brevora.mac.desktop";

    // What the reader takes from an entry's "[Desktop Entry]" group.
    struct Fields {
        bool hidden = false;   // "Hidden=true": the user deleted the entry
        bool disabled = false; // "X-GNOME-Autostart-enabled=false": the user switched it off
        std::optional<std::string> program; // the first argument of "Exec", unquoted; none without one
        bool operator==(const Fields&) const = default;
    };

    explicit AutostartEntry(std::filesystem::path file) : file_(std::move(file)) {}

    // $XDG_CONFIG_HOME/autostart when the variable holds an absolute path, else home/.config/autostart.
    static std::filesystem::path location(const std::filesystem::path& home, const char* xdgConfigHome);
    // The same, from this process's environment.
    static AutostartEntry forUser(const std::filesystem::path& home);

    const std::filesystem::path& file() const { return file_; }

    // Writes the entry atomically, creating the autostart folder when absent. Throws brevora::Error; its text
    // names the file and the system's reason.
    void write(const std::filesystem::path& program) const;
    // Nothing there is no error. Throws brevora::Error.
    void remove() const;
    // Removes the entry when the program it starts is gone (its absolute path names nothing, as after the build
    // folder it was written from was cleaned), so that login never tries a missing program; true when it did.
    // A program that exists, a relative one and an entry without one are left alone. Throws brevora::Error.
    bool removeIfStale() const;
    // enabled only when the entry is there, neither hidden nor disabled, and its program is a file. Never throws.
    LoginItemStatus status() const;

    // The entry's text with "Exec" naming `program`.
    static std::string contents(const std::filesystem::path& program);
    // Never throws; lines it cannot read are skipped.
    static Fields read(std::string_view text);
    // One argument of "Exec" as a desktop-entry value: quoted, then string-escaped, "%" doubled.
    static std::string execArgument(std::string_view argument);

private:
    std::filesystem::path file_;
};

} // namespace brevora
