// The installer over an agent's file of any content: the first byte picks the agent, the rest is the file.
// Every question is asked, then an install and a removal run in a scratch home. A file the installer refuses
// stays byte for byte as it was; one it takes in comes out holding our entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <stdlib.h>

#include "BrevoraCore/ClaudeHooksBlock.hpp"
#include "BrevoraCore/HookChangePreview.hpp"
#include "BrevoraCore/HookInstaller.hpp"

using namespace brevora;
namespace fs = std::filesystem;

namespace {

// In memory where there is such a folder: every install syncs its files.
fs::path scratchHome() {
    std::string pattern = (fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string()) +
                          "/brevora-fuzz-agent-file-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path home = scratchHome();
    if (size == 0) return 0;
    const Agent agent = allCases<Agent>()[data[0] % allCases<Agent>().size()];
    const std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);

    std::error_code ignored;
    for (const auto& item : fs::directory_iterator(home, ignored)) fs::remove_all(item.path(), ignored);
    const HookInstaller installer(home, "/x/brevora-hook");
    const fs::path file = installer.configURL(agent);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;

    const auto state = installer.fileState(agent);
    (void)installer.isAgentPresent(agent);
    (void)installer.ownEntries(agent);
    (void)installer.codexPlacement();
    (void)installer.keepsBackup(agent);
    (void)HookChangePreview::of(installer, agent);
    (void)claudeHooksBlock(installer, home / "managed", nlohmann::json::object());

    try {
        installer.install(agent);
        if (installer.fileState(agent) != HookFileState::ours) std::abort();
    } catch (const HookInstaller::Failure&) {
        if (contentsOf(file) != contents) std::abort();
    } catch (const Error&) {
        // A file error of the scratch folder's; nothing to check.
    }
    if (state == HookFileState::unreadable && installer.fileState(agent) != HookFileState::unreadable) std::abort();
    try {
        installer.uninstall(agent);
    } catch (const Error&) {
    }
    return 0;
}
