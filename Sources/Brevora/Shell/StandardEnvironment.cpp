#include "Brevora/Shell/StandardEnvironment.hpp"

#include <exception>
#include <system_error>

#include "Brevora/Model/AppModel.hpp"
#include "Brevora/Services/HelperInstaller.hpp"
#include "Brevora/Gallery/Gallery.hpp"
#include "Brevora/Services/TerminalLauncher.hpp"
#include "Brevora/Widgets/AlertLook.hpp"
#include "BrevoraCore/Localization/Generated/AppStrings.hpp"
#include "BrevoraCore/HookChannel.hpp"
#include "BrevoraCore/Store/AutostartEntry.hpp"
#include "BrevoraCore/Store/SessionEnvironment.hpp"
#include "BrevoraCore/Store/SupportDirectory.hpp"
#include "BrevoraCore/Support/HomeDirectory.hpp"
#include "BrevoraCore/Support/Log.hpp"
#include "BrevoraCore/Support/ResourceDirectory.hpp"

#include <QApplication>

namespace brevora {

namespace {

// Where this copy lies: its tree is the folder above the program's "bin".
InstallLocation runningLocation(const std::filesystem::path& home) {
    const auto program = programPath();
    if (!program) return InstallLocation::elsewhere;
    std::error_code error;
    auto resolvedHome = std::filesystem::weakly_canonical(home, error);
    if (error) resolvedHome = home;
    return installLocation(program->parent_path().parent_path().string(), resolvedHome.string());
}

// A build folder keeps CMake's cache beside "bin"; an installed tree has none.
bool isRunFromBuildTree() {
    const auto program = programPath();
    std::error_code error;
    return program && std::filesystem::exists(program->parent_path().parent_path() / "CMakeCache.txt", error);
}

// An entry left by a copy that is gone (a cleaned build folder) would start nothing at every login.
void removeStaleAutostartEntry(const AutostartEntry& entry) {
    try {
        if (entry.removeIfStale()) Log::info("Removed the autostart entry of a program that is gone");
    } catch (const std::exception& error) {
        Log::error(std::string("Autostart entry: ") + error.what());
    }
}

} // namespace

AppEnvironment standardEnvironment(const std::filesystem::path& home) {
    AppEnvironment environment;
    environment.defaults = std::make_shared<FileUserDefaults>(FileUserDefaults::standard(home));
    environment.layout = FileLayout(supportDirectory(home));
    environment.catalogue = AppModel::loadCatalogue();
    environment.installLocation = runningLocation(home);
    environment.runsFromBuildTree = isRunFromBuildTree();
    const auto autostart = AutostartEntry::forUser(home);
    removeStaleAutostartEntry(autostart);
    environment.useAutostartEntry(autostart, programPath());
    environment.recordsAnalytics = !isTemporary(environment.installLocation);
    environment.analyticsSender = makeAnalyticsSender(environment.installLocation);
    environment.home = home;
    environment.agentVariables = [home] { return SessionEnvironment::current(home); };
    environment.socket = HookChannel::socketPath(supportDirectory(home));
    environment.bundledTool = HelperInstaller::bundledPath();
    // The X11 bell; Wayland has none.
    environment.beep = [] { QApplication::beep(); };
    environment.openInTerminal = openInDesktopTerminal;
    environment.alert = [](const std::string& message, const std::string& detail) {
        // Not waited for: the button that led here returns at once. In the look of the window the user was in.
        AlertLook::inform(message, detail, Strings::App::Alert::ok(), QApplication::activeWindow());
    };
    return environment;
}

std::optional<Analytics::Sender> makeAnalyticsSender(InstallLocation installLocation) {
    bool debugOverride = false;
    if (const auto home = homeDirectory()) {
        const auto value = FileUserDefaults::standard(*home).value(std::string(AnalyticsConfig::debugOverrideKey));
        debugOverride = value && value->get<bool>() && *value->get<bool>();
    }
    return AppEnvironment::makeAnalyticsSender(
        AnalyticsConfig::Run{.debugBuild = AppEnvironment::isDebugBuild(),
                             .debugOverride = debugOverride,
                             .smokeTest = HookChannel::isSupportDirectoryMoved,
                             .gallery = Gallery::isRequested(),
                             .temporaryCopy = isTemporary(installLocation)},
        BuildInfo::shipped());
}

} // namespace brevora
