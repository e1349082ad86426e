// The whole gallery drawn by the built program, pinned to two cores as a small CI machine would run
// it. Prints the total and each group's time as its progress line arrives, and beside them a floor measured in
// the same run: encoding a PNG of every pixel size the gallery's manifest lists (a side of at least N pixels at N),
// from one plain gradient, plus the settle waits the gallery's window groups declare. Goal: the gallery within 60 s, about twice the floor.
#include <algorithm>
#include <chrono>
#include <compare>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "RunOnce.hpp"
#include "Tests/Support/GalleryManifest.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

// Seconds the gallery waits on purpose for windows to settle: six install captures of 0.2 s and thirty settings
// windows of 0.4 s.
constexpr double declaredSettleSeconds = 6 * 0.2 + 30 * 0.4;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct PixelSize {
    int width;
    int height;

    friend auto operator<=>(const PixelSize&, const PixelSize&) = default;
};

// The pictures of the manifest whose size it fixes, each at its least; a picture with a side the content decides
// has no size to encode at and is counted apart.
struct ManifestSizes {
    std::vector<PixelSize> sizes;
    int open = 0;
};

ManifestSizes manifestSizes(const fs::path& manifest) {
    ManifestSizes found;
    for (const auto& file : brevora::testing::readGalleryManifest(manifest)) {
        if (!file.name.ends_with(".png")) continue;
        if (!file.width || !file.height) {
            ++found.open;
            continue;
        }
        found.sizes.push_back({file.width->pixels, file.height->pixels});
    }
    return found;
}

// Encodes one PNG of each size from a plain gradient; the least any gallery of these pictures costs.
double floorSeconds(const std::vector<PixelSize>& sizes) {
    const auto start = Clock::now();
    std::size_t bytes = 0;
    for (const auto& size : sizes) {
        QImage image(size.width, size.height, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, size.width, size.height);
        gradient.setColorAt(0, QColor(24, 26, 38));
        gradient.setColorAt(1, QColor(96, 110, 140));
        painter.fillRect(image.rect(), gradient);
        painter.end();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        bytes += std::size_t(buffer.size());
    }
    if (bytes == 0) std::abort();
    return since(start);
}

// The floor: the encodes on a Qt application of the benchmark's own, and the declared settle waits.
double floorWithSettleWaits(int argc, char** argv, const ManifestSizes& manifest) {
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return floorSeconds(manifest.sizes) + declaredSettleSeconds;
}

void printFloor(double floor, const ManifestSizes& manifest) {
    std::printf("floor        %6.1f s (%zu gradient PNGs, %d sized by their content left out, %.1f s of settle waits)\n",
                floor, manifest.sizes.size(), manifest.open, declaredSettleSeconds);
}

} // namespace

int main(int argc, char** argv) {
    ManifestSizes manifest;
    try {
        manifest = manifestSizes(fs::path(BREVORA_SOURCE_DIR) / "Tests/Fixtures/Gallery/files.tsv");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // Run once in the tests, the floor alone and one picture of each size: the gallery check in the same tests
    // draws the whole gallery with the same program, and a second drawing would double the longest test.
    if (brevora::bench::once()) {
        std::sort(manifest.sizes.begin(), manifest.sizes.end());
        manifest.sizes.erase(std::unique(manifest.sizes.begin(), manifest.sizes.end()), manifest.sizes.end());
        printFloor(floorWithSettleWaits(argc, argv, manifest), manifest);
        return 0;
    }

    // Two cores for the program and the floor alike; the child inherits the mask.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    CPU_SET(0, &cores);
    CPU_SET(1, &cores);
    if (::sched_setaffinity(0, sizeof cores, &cores) != 0) std::perror("sched_setaffinity");

    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string program = (bin / "brevora").string();
    char pattern[] = "/tmp/brevora-gallery-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path root = pattern;
    fs::create_directories(root / "home");

    std::vector<std::string> environment{"HOME=" + (root / "home").string(),
                                         "XDG_RUNTIME_DIR=" + root.string(),
                                         "QT_QPA_PLATFORM=offscreen",
                                         "BREVORA_SNAPSHOT_ALL=" + (root / "gallery").string(),
                                         "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<char*> arguments{const_cast<char*>(program.c_str()), nullptr};

    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) return 1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid;
    if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments.data(), envp.data()) != 0) return 1;
    ::close(errors[1]);
    posix_spawn_file_actions_destroy(&actions);

    // Each group's time is when its progress line arrived, less the previous group's.
    std::FILE* lines = ::fdopen(errors[0], "r");
    char buffer[4096];
    double previous = 0;
    while (std::fgets(buffer, sizeof buffer, lines)) {
        const std::string line(buffer);
        const auto prefix = std::string("render-all: ");
        if (line.rfind(prefix, 0) != 0) continue;
        const double at = since(start);
        const auto name = line.substr(prefix.size(), line.find(" done") - prefix.size());
        std::printf("%-12s %6.1f s\n", name.c_str(), at - previous);
        previous = at;
    }
    std::fclose(lines);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const double total = since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the gallery run failed (status %d)\n", status);
        return 1;
    }

    const double floor = floorWithSettleWaits(argc, argv, manifest);
    std::printf("gallery      %6.1f s on two cores (goal: at most 60 s)\n", total);
    printFloor(floor, manifest);
    std::printf("ratio        %6.2f (goal: about 2)\n", total / floor);
    fs::remove_all(root);
    return 0;
}
